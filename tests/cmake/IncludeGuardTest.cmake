# Runs the include guard on small planted trees: a clean tree passes, and each
# breach is refused with its file, its line and the rule it breaks.
# cmake -DGUARD=<cmake/IncludeGuard.cmake> -DWORK=<scratch folder> -P IncludeGuardTest.cmake

# A tree every layer of which includes only what it may.
set(clean_files
  "engine/base/Log.h|#include <string>"
  "engine/scene/Node.h|#include \"engine/base/Log.h\"\n#include \"engine/assets/Texture.h\""
  "engine/backend/Backend.h|#include <SDL.h>\n#include \"engine/scene/Node.h\""
  "engine/assets/Font.cpp|#include <SDL_ttf.h>\n#include <SDL_image.h>\n#include <tinyxml.h>"
  "engine/audio/Audio.cpp|#include <SDL.h>\n#include <SDL_mixer.h>"
  "engine/backend/Shot.cpp|#include <SDL_image.h>"
  "engine/settings/Store.cpp|#include <sqlite3.h>"
  "Classes/Logic/Rules.h|#include \"engine/base/Log.h\"\n#include \"Rules2.h\""
  "Classes/Robot/Robot.h|#include \"Classes/Logic/Rules.h\""
  "Classes/Data/Records.h|#include \"Classes/Logic/Rules.h\"\n#include <tinyxml.h>"
  "Classes/Layer/Desk.cpp|#include \"Classes/Robot/Robot.h\"\n#include \"engine/scene/Node.h\""
  "host/desktop/Main.cpp|#include <SDL2/SDL.h>\n#include \"Classes/Layer/Desk.h\"")

# Each breach: "file|contents|expected message"; the planted line is the last.
set(breaches
  "engine/scene/Node.cpp|// scene\n#include \"Classes/Data/Records.h\"|engine/scene/Node.cpp:2: includes Classes/Data/Records.h: engine/scene may include only"
  "engine/base/Geometry.h|#pragma once\n\n#include <SDL.h>|engine/base/Geometry.h:3: includes SDL.h: SDL.h may be included only under"
  "engine/scene/Label.cpp|#include \"SDL_ttf.h\"|engine/scene/Label.cpp:1: includes SDL_ttf.h"
  "Classes/Layer/Menu.cpp|#include <string>\n  #  include <SDL2/SDL_render.h>|Classes/Layer/Menu.cpp:2: includes SDL2/SDL_render.h"
  "Classes/Logic/Flow.cpp|#include <vector>\n#include <Classes/Layer/Desk.h>|Classes/Logic/Flow.cpp:2: includes Classes/Layer/Desk.h: Classes/Logic may include only engine/base,engine/settings"
  "Classes/Robot/Pick.cpp|#include \"Classes/Data/Records.h\"|Classes/Robot/Pick.cpp:1: includes Classes/Data/Records.h: Classes/Robot may include only Classes/Logic,engine/base"
  "Classes/Data/Stats.cpp|#include \"Classes/Sprite/Card.h\"|Classes/Data/Stats.cpp:1: includes Classes/Sprite/Card.h: Classes/Data may include only"
  "Classes/Layer/Desk.h|#include \"engine/backend/Backend.h\"|Classes/Layer/Desk.h:1: includes engine/backend/Backend.h: Classes/Layer may include only"
  "engine/base/Utf8.cpp|#include \"engine/scene/Node.h\"|engine/base/Utf8.cpp:1: includes engine/scene/Node.h: engine/base may include only nothing below it"
  "Classes/Data/Save.cpp|#include <sqlite3.h>|Classes/Data/Save.cpp:1: includes sqlite3.h: sqlite3.h may be included only under engine/settings"
  "engine/assets/Sound.cpp|#include <SDL_mixer.h>|engine/assets/Sound.cpp:1: includes SDL_mixer.h: SDL_mixer.h may be included only under engine/audio,host/"
  "engine/audio/Voice.cpp|#include <SDL.h>\n#include <SDL2/SDL_ttf.h>|engine/audio/Voice.cpp:2: includes SDL2/SDL_ttf.h: SDL2/SDL_ttf.h may be included only under engine/assets,host/"
  "Classes/Logic/Load.cpp|#include <tinyxml.h>|Classes/Logic/Load.cpp:1: includes tinyxml.h"
  "Classes/Layer/Bridge.cpp|#include <jni.h>|Classes/Layer/Bridge.cpp:1: includes jni.h")

function(plant root entries)
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 path)
    list(GET parts 1 contents)
    string(REPLACE "\\n" "\n" contents "${contents}")
    file(WRITE "${root}/${path}" "${contents}\n")
  endforeach()
endfunction()

function(run_guard root out_rc out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${GUARD}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  # The messages wrap long lines; read them as one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
plant("${WORK}/clean" "${clean_files}")
run_guard("${WORK}/clean" rc text)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the clean tree was refused: ${text}")
  math(EXPR failures "${failures} + 1")
endif()

foreach(breach IN LISTS breaches)
  string(REPLACE "|" ";" parts "${breach}")
  list(GET parts 0 path)
  list(GET parts 2 expected)
  plant("${WORK}/breach" "${clean_files};${breach}")
  run_guard("${WORK}/breach" rc text)
  string(FIND "${text}" "${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "${path}: expected a refusal with \"${expected}\", got (${rc}): ${text}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include guard case(s) failed")
endif()
