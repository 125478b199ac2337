# The window test program again, in a real X window under Xvfb (the plain run above uses SDL's
# offscreen driver). Skipped, with the reason, only where xvfb-run is missing.
find_program(XVFB_RUN xvfb-run)
if(TARGET test_window)
  if(XVFB_RUN)
    # The pad test runs offscreen with the rest of the window suite: under X11 its virtual pad
    # now and then never reports itself on a loaded machine.
    add_test(NAME window.xvfb
             COMMAND sh "${CMAKE_CURRENT_SOURCE_DIR}/window/xvfb_run.sh" 1920x1080x24
                     $<TARGET_FILE:test_window> --gtest_filter=WindowLoopTest.*:*MenuLayoutTest.*:AdWindowTest.*:GameplayWindowTest.*:AlertWindowTest.*:FullscreenTest.*:-WindowLoopTest.GameControllerDrivesTheInputFacade)
    set_tests_properties(window.xvfb PROPERTIES
      ENVIRONMENT "STUNTWAY_TEST_X11=1;SDL_VIDEODRIVER=x11;ALSOFT_DRIVERS=null;STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}"
      TIMEOUT 300)
  else()
    add_test(NAME window.xvfb
             COMMAND ${CMAKE_COMMAND} -E echo "window.xvfb skipped: xvfb-run is not installed (apt-get install xvfb xauth)")
    set_tests_properties(window.xvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
  endif()
endif()

# The game without a sound device, and with OpenAL's silent output driver: it boots to the menu
# windowed (offscreen) and exits cleanly either way. Leak checks are off as for the window tests:
# the GL driver keeps allocations and is unloaded before the check could name them.
foreach(case "nosuch|no sound device could be opened; the game plays without sound"
             "null|audio: OpenAL Soft")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 driver)
  list(GET parts 1 expect)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/sound-${driver}")
  add_test(NAME window.sound.${driver}
           COMMAND ${CMAKE_COMMAND} "-DEXPECT=${expect}"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--data-dir;${dir};--screenshot;${dir}/menu.png"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(window.sound.${driver} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=${driver};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120)
endforeach()

# Without a display the game says so and names --headless: no display set at all, and a display
# that does not answer (SDL would otherwise fall back to an invisible window).
foreach(display "none|" "dead|:419")
  string(REPLACE "|" ";" parts "${display}")
  list(GET parts 0 name)
  list(GET parts 1 value)
  add_test(NAME window.no_display.${name}
           COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=stuntway --headless"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--data-dir;${CMAKE_CURRENT_BINARY_DIR}/no-display"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(window.no_display.${name} PROPERTIES
    ENVIRONMENT "DISPLAY=${value};WAYLAND_DISPLAY=;SDL_VIDEODRIVER=;ALSOFT_DRIVERS=null" TIMEOUT 60)
endforeach()

# Two headless runs of the same drive with the same seed end on the same poses.
add_test(NAME determinism.two_runs
         COMMAND ${CMAKE_COMMAND} -DSTUNTWAY=$<TARGET_FILE:stuntway>
                 -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/determinism/drive.lua
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/determinism/compare_runs.cmake)
set_tests_properties(determinism.two_runs PROPERTIES
  ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")

# The autopilot plays every level headless in the gameplay scene with the showroom's model 0,
# each in a fresh game; a level that is not finished within its time limit without a revive fails
# its mode. One test per mode, so that two cores share the sweep.
foreach(mode 0 1 2)
  add_test(NAME autoplay.mode${mode} COMMAND stuntway --headless --seed 1 --autoplay --mode ${mode})
  set_tests_properties(autoplay.mode${mode} PROPERTIES TIMEOUT 240
    ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
endforeach()

# A sample of the model sweep: three models on three levels of each mode, every run played and
# summed up; then the summary made again from its CSV file. scripts/sweep runs the full sweep.
set(sweep_csv "${CMAKE_CURRENT_BINARY_DIR}/sweep-sample.csv")
add_test(NAME sweep.sample
         COMMAND ${CMAKE_COMMAND} "-DEXPECT=\nall +27 +[0-9]+ +[0-9]+ +[0-9]+ +0 +[0-9]+ +0 "
                 "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--seed;1;--sweep;--models;0-2;--sweep-levels;0;7;14;--csv;${sweep_csv}"
                 -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
add_test(NAME sweep.summary_from_csv
         COMMAND ${CMAKE_COMMAND} "-DEXPECT=per mode.*\nall +27 .*\n27 runs\n"
                 "-DCOMMAND=$<TARGET_FILE:stuntway>;--sweep-summary;${sweep_csv}"
                 -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
set_tests_properties(sweep.sample PROPERTIES FIXTURES_SETUP sweep_sample TIMEOUT 300
  ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
set_tests_properties(sweep.summary_from_csv PROPERTIES FIXTURES_REQUIRED sweep_sample)
# The economy report: every level played, the mini-games read, a row per model with its
# cumulative price and the CSV written.
add_test(NAME economy.report
         COMMAND ${CMAKE_COMMAND} "-DEXPECT=Assumptions:.*\n +26 +15000 +287000 +[0-9]+ +[0-9.]+ "
                 "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--seed;1;--economy;--csv;${CMAKE_CURRENT_BINARY_DIR}/economy.csv"
                 -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
# An unoptimised, sanitised build plays the 45 levels several times slower than a release one.
set_tests_properties(economy.report PROPERTIES TIMEOUT 480
  ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")

# Fuzzing the level parser with libFuzzer: a clang build of the track library and the fuzz
# target beside the main build, for a short run on the shipped levels as seeds. Skipped, with the
# reason, where clang is missing.
find_program(FUZZ_CLANG NAMES clang++-14 clang++)
find_program(FUZZ_CLANG_C NAMES clang-14 clang)
if(FUZZ_CLANG AND FUZZ_CLANG_C)
  set(fuzz_build "${CMAKE_BINARY_DIR}/fuzz-clang")
  set(fuzz_bin "${fuzz_build}/fuzz_level_parser")
  add_custom_target(fuzz_level_parser ALL
    COMMAND ${CMAKE_COMMAND} "-DSOURCE=${CMAKE_SOURCE_DIR}" "-DFUZZ_BUILD=${fuzz_build}"
            "-DFUZZ_CC=${FUZZ_CLANG_C}" "-DFUZZ_CXX=${FUZZ_CLANG}"
            -P "${CMAKE_SOURCE_DIR}/fuzz/build_fuzzer.cmake"
    BYPRODUCTS "${fuzz_bin}"
    COMMENT "Building the level parser fuzz target with clang" VERBATIM)
  set(fuzz_corpus "${CMAKE_BINARY_DIR}/fuzz-corpus")
  add_test(NAME fuzz.level_parser
    COMMAND ${CMAKE_COMMAND} "-DFUZZER=${fuzz_bin}" "-DCORPUS=${fuzz_corpus}"
            "-DSEEDS=${STUNTWAY_CONTENT_DIR}/levels" -P "${CMAKE_SOURCE_DIR}/fuzz/run_fuzzer.cmake")
  set_tests_properties(fuzz.level_parser PROPERTIES TIMEOUT 120)
else()
  add_test(NAME fuzz.level_parser
           COMMAND ${CMAKE_COMMAND} -E echo "fuzz.level_parser skipped: clang is not installed (scripts/install-deps)")
  set_tests_properties(fuzz.level_parser PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()

# Seconds that are not finite or longer than an hour would leave an ad up for ever: --ads refuses
# them, naming the knob, and stops the start as an unknown knob does.
foreach(knob "duration=nan" "duration=inf" "rewarded_duration=1e300" "interstitial_duration=3601"
             "unit_latency=-nan" "placement_init_delay=infinity")
  string(REGEX REPLACE "=.*" "" key "${knob}")
  add_test(NAME cli.ad_seconds.${knob}
           COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=--ads: ${key}: expected seconds from 0 to 3600"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--frames;1;--ads;${knob}"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
endforeach()
# game.ads refuses the same values, and any value that is not a text, a number or a boolean.
add_test(NAME scenario.services.ad_knob_limits
  COMMAND stuntway --headless --seed 7
  --script "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/services/ad_knob_limits.lua")

# A clock offset past a century either way is refused before any sum with it can overflow.
foreach(offset "9223372036854775807" "-9223372036854775808" "52560001")
  add_test(NAME cli.clock_offset.${offset}
           COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=--clock-offset: ${offset} minutes is outside"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--frames;1;--clock-offset;${offset}"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
endforeach()
add_test(NAME cli.clock_offset.century
  COMMAND stuntway --headless --frames 1 --clock-offset -52560000)

# A screenshot that cannot be written whole (a full disk, a file of the kernel's) is an error
# naming the path, not a success.
foreach(target "full|/dev/full" "proc|/proc/version")
  string(REPLACE "|" ";" parts "${target}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/screenshot-${name}")
  add_test(NAME window.screenshot_unwritable.${name}
           COMMAND ${CMAKE_COMMAND} -DEXIT=1
                   "-DEXPECT=screenshot ${path} cannot be written: [^\n]+\nstuntway: no screenshot was written to ${path}"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--data-dir;${dir};--screenshot;${path}"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(window.screenshot_unwritable.${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 120)
endforeach()

# Hostile scripts: each ends with its reason and a non-zero exit (or, for the time scale, runs to
# its end), instead of crashing, aborting, hanging or touching the system.
# name | exit status | expected output (a regular expression, no ";") | extra options
set(hostile_dir "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/hostile")
foreach(case
    "endless_loop|1|script timed out after 1 s|--script-timeout;1"
    "stuck_in_a_library_call|1|script timed out after 1 s .--script-timeout.. the game did not return|--script-timeout;1"
    "table_contains_itself|1|the table contains itself|"
    "huge_list_index|1|index .99999999999. too large|"
    "huge_time_scale|0||--script-timeout;60"
    "system_call|1|os.execute is off in scripts. --script-allow-system allows it|"
    "system_call|0||--script-allow-system")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 status)
  list(GET parts 2 expect)
  list(SUBLIST parts 3 -1 extra)
  set(test_name scenario.hostile.${name})
  if(extra MATCHES "allow-system")
    set(test_name ${test_name}.allowed)
  endif()
  add_test(NAME ${test_name}
           COMMAND ${CMAKE_COMMAND} "-DEXIT=${status}" "-DEXPECT=${expect}"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--seed;7;--script;${hostile_dir}/${name}.lua;${extra}"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(${test_name} PROPERTIES TIMEOUT 60
    ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
endforeach()

# A time limit that is no time, or no number, stops the start with the reason.
foreach(timeout 0 -1 nan inf)
  add_test(NAME cli.script_timeout.${timeout}
           COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=--script-timeout must be more than 0"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--script-timeout;${timeout};--frames;1"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
endforeach()

# Motorbike scenarios: each runs the headless game from the start, as the top-level ones do.
file(GLOB bike_scenarios CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/bike/*.lua")
foreach(script ${bike_scenarios})
  get_filename_component(name "${script}" NAME_WE)
  add_test(NAME scenario.bike.${name} COMMAND stuntway --headless --seed 7 --script "${script}")
  set_tests_properties(scenario.bike.${name} PROPERTIES TIMEOUT 120
    ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
endforeach()

# An autoplay on a model the player does not own cannot drive: it says why and fails, in a
# window and headless.
foreach(run "window|" "headless|--headless")
  string(REPLACE "|" ";" parts "${run}")
  list(GET parts 0 name)
  list(GET parts 1 flag)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/autoplay-unowned-${name}")
  add_test(NAME cli.autoplay_unowned_model.${name}
           COMMAND ${CMAKE_COMMAND} -E rm -rf "${dir}")
  add_test(NAME cli.autoplay_unowned_model.${name}.run
           COMMAND ${CMAKE_COMMAND} -DEXIT=1 "-DEXPECT=model 5 is not owned"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;${flag};--data-dir;${dir};--autoplay;--mode;0;--level;0;--model;5"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(cli.autoplay_unowned_model.${name} PROPERTIES
    FIXTURES_SETUP autoplay_unowned_${name})
  set_tests_properties(cli.autoplay_unowned_model.${name}.run PROPERTIES
    FIXTURES_REQUIRED autoplay_unowned_${name} TIMEOUT 120
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0;STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
endforeach()

# The console keeps to notices, warnings and errors; the data directory keeps the full log.
set(log_dir "${CMAKE_CURRENT_BINARY_DIR}/log-quiet")
add_test(NAME cli.log.clean COMMAND ${CMAKE_COMMAND} -E rm -rf "${log_dir}")
add_test(NAME cli.log.quiet_console
         COMMAND stuntway --data-dir "${log_dir}" --screenshot "${log_dir}/menu.png")
add_test(NAME cli.log.full_file
         COMMAND sh -c "grep -q '^\\[info\\] ' '${log_dir}/stuntway.log' && grep -q '^\\[notice\\] audio: ' '${log_dir}/stuntway.log'")
set_tests_properties(cli.log.clean PROPERTIES FIXTURES_SETUP log_clean)
set_tests_properties(cli.log.quiet_console PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED log_clean
  FIXTURES_SETUP log_written FAIL_REGULAR_EXPRESSION "\\[info\\]"
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;ASAN_OPTIONS=detect_leaks=0")
set_tests_properties(cli.log.full_file PROPERTIES FIXTURES_REQUIRED log_written)

# Reward scene scenarios: one per mini-game variant, each from the main menu's button with the
# variant preset; they share the visit in variant_flow.lua.in, read from their own folder.
file(GLOB reward_scenarios CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/rewards/*.lua")
foreach(script ${reward_scenarios})
  get_filename_component(name "${script}" NAME_WE)
  add_test(NAME scenario.rewards.${name} COMMAND stuntway --headless --seed 7 --script "${script}"
           WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/scenarios/rewards")
  set_tests_properties(scenario.rewards.${name} PROPERTIES TIMEOUT 120)
endforeach()
