# The kong helpers of CommonFunction, in a library of their own that needs
# nothing above the rules engine (the computer opponents link it).
add_library(data_cards STATIC ${CMAKE_CURRENT_LIST_DIR}/CommonFunctionCards.cpp)
target_include_directories(data_cards PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(data_cards PUBLIC logic)
