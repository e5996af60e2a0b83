# Fails unless every native entry point is a defined dynamic symbol of LIBRARY.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()
set(entries
  Java_com_person_agent_GameJNI_initOnlineKey
  Java_com_person_agent_GameJNI_postReward
  Java_com_person_agent_GameJNI_isMusice
  Java_com_person_agent_GameJNI_postPress
  Java_com_person_agent_GameJNI_setChannel
  Java_com_person_agent_GameJNI_isDebug
  Java_com_vkt_tolv_single_tolvSingle_nativePause
  Java_com_vkt_tolv_single_tolvSingle_nativeResume
  Java_com_person_engine_EngineActivity_nativeSetUploadResult
  Java_com_person_engine_EngineActivity_nativeSetUploadResultTRQM
  JNI_OnLoad)
set(missing)
foreach(entry ${entries})
  if(NOT symbols MATCHES " T ${entry}\n")
    list(APPEND missing ${entry})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "missing entry points: ${missing}")
endif()
list(LENGTH entries count)
message(STATUS "all ${count} entry points exported")
