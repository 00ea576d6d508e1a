# settings_window.con in the game window under Xvfb: the panel's graphics choices are the
# renderer's quality in the next frame, and a frame still draws.
#   cmake -DGAME=... -DSOURCE=... -DWORK=... -P settings_window.cmake
include("${SOURCE}/tests/engine/render/window_env.cmake")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --profile "${WORK}/profile"
          --script "${SOURCE}/tests/scripts/game/settings_window.con"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
if(NOT EXISTS "${WORK}/shot.png")
  message(FATAL_ERROR "no picture after the quality change\n--- log:\n${log}")
endif()
