# Builds the fuzz target in its own clang build tree beside the main build: configured once,
# then each build lets that tree's own Ninja decide what is out of date.
if(NOT EXISTS "${FUZZ_BUILD}/build.ninja")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${FUZZ_BUILD}" -G Ninja
            "-DCMAKE_C_COMPILER=${FUZZ_CC}" "-DCMAKE_CXX_COMPILER=${FUZZ_CXX}"
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTUNTWAY_FUZZ=ON -DSTUNTWAY_TESTS=OFF
            -DSTUNTWAY_BENCH=OFF
    RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the clang build of the fuzz target failed (exit ${rc})")
  endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${FUZZ_BUILD}" --target fuzz_level_parser
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed (exit ${rc})")
endif()
