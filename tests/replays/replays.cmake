# Recorded autopilot drives (scripts/record-replays): each is driven again with its recorded
# input and must play out bit for bit as recorded. A replay made by an earlier build of the same
# code passes; one that differs names the first step and the parts that went their own way.
file(GLOB replays CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.rpl")
foreach(replay ${replays})
  get_filename_component(name "${replay}" NAME_WE)
  add_test(NAME replay.${name} COMMAND stuntway --replay "${replay}")
  set_tests_properties(replay.${name} PROPERTIES TIMEOUT 120 PASS_REGULAR_EXPRESSION ": identical, "
    ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
endforeach()

# A file that cannot be trusted is refused with one line and exit status 2: cut short, of
# another kind, or from a newer game.
set(damaged "${CMAKE_CURRENT_BINARY_DIR}/replays-damaged")
set(first "${CMAKE_CURRENT_LIST_DIR}/0-00.rpl")
string(CONCAT make_damaged "rm -rf '${damaged}' && mkdir -p '${damaged}'"
       " && head -c 700 '${first}' > '${damaged}/cut.rpl'"
       " && printf 'SWREPLAY\\011\\000\\000\\000' > '${damaged}/newer.rpl'")
add_test(NAME cli.replay.damaged_files COMMAND sh -c "${make_damaged}")
set_tests_properties(cli.replay.damaged_files PROPERTIES FIXTURES_SETUP replay_damaged)
foreach(bad "cut|${damaged}/cut.rpl|truncated"
            "foreign|${CMAKE_SOURCE_DIR}/README.md|not a replay file"
            "newer|${damaged}/newer.rpl|made by a newer game"
            "missing|${damaged}/none.rpl|no replay file")
  string(REPLACE "|" ";" parts "${bad}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 expect)
  add_test(NAME cli.replay.refuses_${name}
           COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=stuntway: --replay: .*${expect}"
                   "-DCOMMAND=$<TARGET_FILE:stuntway>;--replay;${file}"
                   -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
  set_tests_properties(cli.replay.refuses_${name} PROPERTIES FIXTURES_REQUIRED replay_damaged
    TIMEOUT 60)
endforeach()

# A drive recorded from the command line replays identically in a process of its own; a
# recording needs its level.
set(recorded "${CMAKE_CURRENT_BINARY_DIR}/replays-recorded/0-01.rpl")
string(CONCAT record_one "mkdir -p '${CMAKE_CURRENT_BINARY_DIR}/replays-recorded'"
       " && rm -f '${recorded}'"
       " && \"$0\" --headless --seed 5 --autoplay --mode 0 --level 1 --record '${recorded}'")
add_test(NAME cli.record.write COMMAND sh -c "${record_one}" $<TARGET_FILE:stuntway>)
add_test(NAME cli.record.replay COMMAND stuntway --replay "${recorded}")
set_tests_properties(cli.record.write PROPERTIES FIXTURES_SETUP replay_recorded TIMEOUT 120
  PASS_REGULAR_EXPRESSION "recorded [0-9]+ steps of level 0-01"
  ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
set_tests_properties(cli.record.replay PROPERTIES FIXTURES_REQUIRED replay_recorded TIMEOUT 120
  PASS_REGULAR_EXPRESSION "seed 5\\): identical, "
  ENVIRONMENT "STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}")
add_test(NAME cli.record.needs_a_level
         COMMAND ${CMAKE_COMMAND} -DEXIT=2 "-DEXPECT=--record needs --mode and --level"
                 "-DCOMMAND=$<TARGET_FILE:stuntway>;--headless;--autoplay;--record;${recorded}.x"
                 -P "${CMAKE_CURRENT_SOURCE_DIR}/window/expect_run.cmake")
