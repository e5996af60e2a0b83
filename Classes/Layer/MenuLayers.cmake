# The in-game menu, its overlays, the rule options and the loading screen, with
# their widgets (Classes/Sprite/SetProgress, SelectSprite). The table's screens
# library links it; the menu reaches the table only through TableControl.
add_library(menu_layers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HandResultView.cpp)
target_include_directories(menu_layers PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(menu_layers PUBLIC engine_scene engine_audio data logic)
