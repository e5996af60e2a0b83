# The table: the game scene, the table controller and its drawing parts, the
# tile sprites and their naming rules, autoplay, the hand recorder and the
# replay viewer (which draws with the table's parts). The
# in-game menu's layers (menu_layers) come in through the link.
add_library(screens STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ActionBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeskCardsBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameCScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameDesk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HandRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarkBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyCardsBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplayViewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableAutoplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TingPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Sprite/Card.cpp)
target_include_directories(screens PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(screens PUBLIC
  table_layout menu_layers engine_scene engine_audio engine_assets engine_settings engine_base
  data robot logic platform nlohmann_json::nlohmann_json)
