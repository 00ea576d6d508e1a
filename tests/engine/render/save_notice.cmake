# The notice the window shows while progress cannot be saved: a write that fails (here the
# store can only live in memory) puts it at the foot of the screen; without one it is not there.
#   cmake -DGAME=... -DPROBE=... -DSOURCE=... -DWORK=... -P save_notice.cmake
include("${CMAKE_CURRENT_LIST_DIR}/window_env.cmake")
file(WRITE "${WORK}/plain-file" "x")
foreach(case failed saved)
  if(case STREQUAL "failed")
    set(profile "${WORK}/plain-file/profile")
    set(expect notice 640 671 128 24 24 40 notice-left 372 695 128 24 24 40)
  else()
    set(profile "${WORK}/profile")
    set(expect road 640 671 73 75 80 30)
  endif()
  # The interactive console answers a refused write and goes on to the picture.
  file(WRITE "${WORK}/${case}.in" "pref-set miles 1\nframes 2\nscreenshot ${WORK}/${case}.png\n")
  execute_process(
    COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --content "${SOURCE}/tests/content" --scene RenderTest
            --profile "${profile}" --console
    INPUT_FILE "${WORK}/${case}.in"
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${case}: the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
  endif()
  execute_process(COMMAND "${PROBE}" "${WORK}/${case}.png" ${expect} RESULT_VARIABLE probed OUTPUT_VARIABLE report
                  ERROR_VARIABLE report)
  if(NOT probed EQUAL 0)
    message(FATAL_ERROR "${case}: ${report}\n--- output:\n${out}")
  endif()
endforeach()
