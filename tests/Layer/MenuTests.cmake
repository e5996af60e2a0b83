# Screen tests of the in-game menu, its overlays, the rule options and their
# widgets, the loading and settings screens (ScreenFixture.h, MenuTestSupport.h).
xuezhan_add_test(test_menu_screens
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GameMenuTest.cpp
  LIBS menu_layers engine_backend)
add_dependencies(test_menu_screens assets)
