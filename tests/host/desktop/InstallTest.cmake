# Installs the build under a fresh prefix and runs the installed game headless
# from another folder, with no asset folder given: it must find its own.
#   cmake -DBUILD=<build tree> -DPREFIX=<empty folder> -P InstallTest.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(status)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file bin/xuezhan share/applications/xuezhan.desktop share/icons/hicolor/scalable/apps/xuezhan.svg
        share/xuezhan/guanka.xml share/xuezhan/cj.xml share/xuezhan/help.xml share/xuezhan/Image/MJ_new/mjtt.plist
        share/xuezhan/sound/gaming.mp3)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS "${PREFIX}/share/xuezhan/preview" OR EXISTS "${PREFIX}/share/xuezhan/.generated")
  message(FATAL_ERROR "review pictures or the build stamp were installed")
endif()

set(elsewhere "${PREFIX}/elsewhere")
file(MAKE_DIRECTORY "${elsewhere}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=XUEZHAN_ASSET_DIR --unset=XUEZHAN_LOG
          "${PREFIX}/bin/xuezhan" --headless --seed 5 --level 1 --frames 120 --screenshot shot.png --data-dir data
  WORKING_DIRECTORY "${elsewhere}" RESULT_VARIABLE status ERROR_VARIABLE errors)
if(status OR NOT errors STREQUAL "")
  message(FATAL_ERROR "the installed game failed (${status}): ${errors}")
endif()
if(NOT EXISTS "${elsewhere}/shot.png" OR NOT EXISTS "${elsewhere}/data/xuezhan.log")
  message(FATAL_ERROR "no screenshot or no log file")
endif()
file(READ "${elsewhere}/data/xuezhan.log" log)
if(NOT log MATCHES "DealAllCardEx done")
  message(FATAL_ERROR "the installed game dealt no hand: ${log}")
endif()
message(STATUS "installed under ${PREFIX}, ran from ${elsewhere}")
