# The window test program again, in a real X window under Xvfb (the plain run above uses SDL's
# offscreen driver). Skipped, with the reason, only where xvfb-run is missing.
find_program(XVFB_RUN xvfb-run)
if(TARGET test_window)
  if(XVFB_RUN)
    add_test(NAME window.xvfb
             COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24"
                     $<TARGET_FILE:test_window> --gtest_filter=WindowLoopTest.*)
    set_tests_properties(window.xvfb PROPERTIES
      ENVIRONMENT "STUNTWAY_TEST_X11=1;ALSOFT_DRIVERS=null;STUNTWAY_CONTENT_DIR=${STUNTWAY_CONTENT_DIR}"
      TIMEOUT 300)
  else()
    add_test(NAME window.xvfb
             COMMAND ${CMAKE_COMMAND} -E echo "window.xvfb skipped: xvfb-run is not installed (apt-get install xvfb xauth)")
    set_tests_properties(window.xvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
  endif()
endif()
