# Runs the level parser fuzzer for 20 s: a fresh corpus seeded with the shipped levels (the
# fuzzer writes what it finds there, never into content/).
file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}")
file(GLOB_RECURSE seeds "${SEEDS}/*.json")
foreach(seed ${seeds})
  string(MD5 name "${seed}")
  configure_file("${seed}" "${CORPUS}/${name}" COPYONLY)
endforeach()
execute_process(COMMAND "${FUZZER}" -max_total_time=20 -timeout=10 -rss_limit_mb=1024
                        -max_len=65536 "${CORPUS}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the level parser fuzzer found a failure (exit ${rc}); see the crash file above")
endif()
