# Screen tests of the application's screens: the main menu, the level map and
# its panels, help, the coin shop, start-up.
xuezhan_add_test(test_app_screens
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/GameCjLayerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GuanKaTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MenuSceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GuanKaSceneTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartUpTest.cpp
  LIBS app_screens engine_backend)
add_dependencies(test_app_screens assets)

# The real program under faketime, read back with xuezhan-cli save.
xuezhan_add_test(test_daily_gift_program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DailyGiftProgramTest.cpp
  LIBS nlohmann_json::nlohmann_json)
target_compile_definitions(test_daily_gift_program PRIVATE
  XUEZHAN_PROGRAM="$<TARGET_FILE:xuezhan>" XUEZHAN_CLI="$<TARGET_FILE:xuezhan-cli>")
add_dependencies(test_daily_gift_program xuezhan xuezhan-cli assets)

# The campaign walked through end to end: level 1 from a fresh install.
xuezhan_add_test(test_campaign
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CampaignTest.cpp
  LIBS campaign_driver cli_replay data nlohmann_json::nlohmann_json)
target_compile_definitions(test_campaign PRIVATE
  XUEZHAN_PROGRAM="$<TARGET_FILE:xuezhan>" XUEZHAN_CLI="$<TARGET_FILE:xuezhan-cli>")
add_dependencies(test_campaign xuezhan xuezhan-cli assets)

# The statistics: a real hand on the table recorded, the page, the way there and back.
xuezhan_add_test(test_stats
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameStatsTest.cpp
  LIBS app_screens engine_backend nlohmann_json::nlohmann_json)
add_dependencies(test_stats assets)

# The notice that progress cannot be saved: in-process over the fault VFS, and the real program.
xuezhan_add_test(test_saving_notice
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SavingNoticeTest.cpp
  LIBS app_screens engine_backend faultvfs nlohmann_json::nlohmann_json)
target_compile_definitions(test_saving_notice PRIVATE XUEZHAN_PROGRAM="$<TARGET_FILE:xuezhan>")
add_dependencies(test_saving_notice xuezhan assets)
