# The include guard: every source of the product folders may include only the
# layers below it, and the system libraries only where the layer table allows
# them. Angle and quoted includes are both read. A breach stops the configure
# step with the file, the line and the rule it breaks.
#
# Included by the top-level CMakeLists.txt (it checks the source tree), or run
# alone on any tree: cmake -DROOT=<tree> -P cmake/IncludeGuard.cmake

# The layers, bottom to top. Each entry is "folder|allowed": a source under
# `folder` may include its own folder's headers and those of the folders named
# in `allowed` (comma-separated prefixes; "*" is anything of the tree). The
# first entry whose folder is a prefix of the source's folder applies.
set(XUEZHAN_LAYERS
  "engine/base|"
  "engine/assets|engine/base"
  "engine/settings|engine/base"
  "engine/java|engine/base"
  "engine/scene|engine/base,engine/assets"
  "engine/audio|engine/base,engine/assets"
  "engine/backend|engine/"
  "Classes/Logic|engine/base,engine/settings"
  "Classes/TableLayout|"
  "Classes/Robot|Classes/Logic,engine/base"
  "Classes/Data|Classes/Logic,Classes/Robot,Classes/TableLayout,engine/base,engine/assets,engine/settings"
  "Classes/Sprite|Classes/Logic,Classes/Data,Classes/TableLayout,engine/base,engine/scene,engine/assets,engine/audio,engine/settings"
  "Classes/Layer|Classes/Logic,Classes/Robot,Classes/Data,Classes/TableLayout,Classes/Sprite,Classes/Platform,engine/base,engine/scene,engine/assets,engine/audio,engine/settings"
  "Classes/Platform|Classes/Data,engine/base,engine/scene,engine/audio,engine/settings,engine/java"
  "host/|*"
  "tools/|*")

# The system libraries of the layer table and the folders that may include
# them: "header regex|folders" (comma-separated prefixes); the first entry
# whose regex matches applies. The backend draws and saves pictures, so it
# reads SDL_image too.
set(XUEZHAN_LIBRARY_HOMES
  "^(SDL2/)?SDL_image\\.h$|engine/assets,engine/backend,host/"
  "^(SDL2/)?SDL_ttf\\.h$|engine/assets,host/"
  "^(SDL2/)?SDL_mixer\\.h$|engine/audio,host/"
  "^SDL2?/|engine/backend,engine/assets,engine/audio,host/"
  "^SDL(_[a-z]+)?\\.h$|engine/backend,engine/assets,engine/audio,host/"
  "^sqlite3\\.h$|engine/settings"
  "^tinyxml\\.h$|engine/assets,Classes/Data,tools/"
  "^jni\\.h$|engine/java,Classes/Platform,host/")

# The first-party trees: an include of one of these is a layer's header.
set(XUEZHAN_TREES "engine/" "Classes/" "host/" "tools/")

function(_xuezhan_prefix_in path prefixes out)
  set(hit FALSE)
  string(REPLACE "," ";" prefixes "${prefixes}")
  foreach(prefix IN LISTS prefixes)
    if(prefix STREQUAL "*")
      set(hit TRUE)
    elseif(NOT prefix STREQUAL "")
      string(FIND "${path}" "${prefix}" at)
      if(at EQUAL 0)
        set(hit TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

# The rule `header`, included by a source of `folder`, breaks; empty if none.
function(_xuezhan_include_rule folder header out)
  set(${out} "" PARENT_SCOPE)
  foreach(entry IN LISTS XUEZHAN_LIBRARY_HOMES)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} pattern)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 homes)
    if(header MATCHES "${pattern}")
      _xuezhan_prefix_in("${folder}/" "${homes}" allowed)
      if(NOT allowed)
        set(${out} "${header} may be included only under ${homes}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  _xuezhan_prefix_in("${header}" "${XUEZHAN_TREES}" first_party)
  if(NOT first_party)
    return()
  endif()
  get_filename_component(header_folder "${header}" DIRECTORY)
  foreach(entry IN LISTS XUEZHAN_LAYERS)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} layer)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 allowed_list)
    _xuezhan_prefix_in("${folder}/" "${layer}" in_layer)
    if(in_layer)
      if(header_folder STREQUAL folder)
        return()
      endif()
      _xuezhan_prefix_in("${header}" "${layer},${allowed_list}" allowed)
      if(NOT allowed)
        if(allowed_list STREQUAL "")
          set(allowed_list "nothing below it")
        endif()
        set(${out} "${layer} may include only ${allowed_list}" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# The 1-based line of `source` that holds the include line `wanted`.
function(_xuezhan_line_of source wanted out)
  file(READ "${source}" content)
  # Make each line one list element: characters a list would read are neutralised.
  string(REPLACE "\\" "/" content "${content}")
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  string(REPLACE "\\" "/" wanted "${wanted}")
  string(REPLACE ";" "," wanted "${wanted}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line STREQUAL wanted)
      set(${out} ${number} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "?" PARENT_SCOPE)
endfunction()

# Checks every source of the product folders under `root`; one message per
# breach, then a fatal error if there was any.
function(xuezhan_check_includes root)
  set(patterns "")
  foreach(tree IN LISTS XUEZHAN_TREES)
    foreach(ext h hpp cpp cc c inc)
      list(APPEND patterns "${root}/${tree}*.${ext}")
    endforeach()
  endforeach()
  file(GLOB_RECURSE sources ${patterns})
  list(SORT sources)
  set(breaches 0)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${root}" "${source}")
    get_filename_component(folder "${relative}" DIRECTORY)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(include_line IN LISTS includes)
      if(NOT include_line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(header "${CMAKE_MATCH_1}")
      _xuezhan_include_rule("${folder}" "${header}" rule)
      if(NOT rule STREQUAL "")
        _xuezhan_line_of("${source}" "${include_line}" line)
        message(SEND_ERROR "${relative}:${line}: includes ${header}: ${rule}")
        math(EXPR breaches "${breaches} + 1")
      endif()
    endforeach()
  endforeach()
  if(breaches GREATER 0)
    message(FATAL_ERROR "${breaches} include(s) break the layers (cmake/IncludeGuard.cmake)")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<tree> -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  xuezhan_check_includes("${ROOT}")
endif()
