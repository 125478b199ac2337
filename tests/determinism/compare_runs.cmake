# Runs the same headless drive twice and compares the printed poses line by line.
foreach(run 1 2)
  execute_process(COMMAND "${STUNTWAY}" --headless --seed 11 --mode 0 --level 0 --model 0
                          --script "${SCRIPT}"
                  OUTPUT_VARIABLE out${run} ERROR_VARIABLE err${run} RESULT_VARIABLE rc${run})
  if(NOT rc${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${rc${run}}):\n${out${run}}\n${err${run}}")
  endif()
  string(REGEX MATCHALL "pose [^\n]*" poses${run} "${out${run}}")
endforeach()
list(LENGTH poses1 count)
if(count LESS 12)
  message(FATAL_ERROR "only ${count} poses printed:\n${out1}")
endif()
if(NOT poses1 STREQUAL poses2)
  message(FATAL_ERROR "the two runs differ:\n${poses1}\n---\n${poses2}")
endif()
list(GET poses1 -1 last)
message(STATUS "${count} poses alike; last: ${last}")
