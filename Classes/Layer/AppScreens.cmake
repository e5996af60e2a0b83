# The application's screens around the table: start-up, the main menu, the
# level map with its achievement and level-information panels, the help
# screen and the coin shop. It stands on the table's screens library (the game
# scene, the in-game menu and its dialog, the loading screen) and the platform
# bridge; the game and the screen tests link it.
add_library(app_screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ListScroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrolledPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameCjLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameStatsLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuanKaBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GkInfoLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuanKaLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuanKaScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CStoreLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SavingNotice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sprite/GuanKaSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp)
target_include_directories(app_screens PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(app_screens PUBLIC screens menu_layers platform engine_scene engine_audio engine_assets engine_settings data)
