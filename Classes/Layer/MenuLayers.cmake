# The in-game menu, its overlays, the rule options and the loading screen, with
# their widgets (Classes/Sprite/SetProgress, SelectSprite). The table's screens
# library links it; the menu reaches the table only through TableControl.
add_library(menu_layers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GameMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GamePause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameResult.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameShowCJ.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandResultView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HuTypeNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadingScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuWidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sprite/SelectSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sprite/SetProgress.cpp)
target_include_directories(menu_layers PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(menu_layers PUBLIC engine_scene engine_audio engine_settings data logic platform)
