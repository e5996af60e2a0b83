# Screen tests of the in-game menu, its overlays, the rule options and their
# widgets, the loading and settings screens (ScreenFixture.h, MenuTestSupport.h).
xuezhan_add_test(test_menu_screens
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GameMenuTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuVideoTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameResultTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameSetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameShowCJTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoadingSceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuAtTableTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuShotsTest.cpp
  LIBS screens menu_layers engine_backend)
add_dependencies(test_menu_screens assets)
