# The game in a 19.5:9 window under Xvfb: ui_window.con checks the layout at the window's
# size and takes a picture of the cargo pause panel, whose pixels are checked loosely: the
# dimmed backdrop reaches both side edges of the wide screen, the card shows between the
# title and the RESUME button, and below the HOME button (which sits on the card).
#   cmake -DGAME=... -DPROBE=... -DSOURCE=... -DWORK=... -P ui_window.cmake
include("${SOURCE}/tests/engine/render/window_env.cmake")
file(WRITE "${WORK}/window.json"
     "{\"window\": {\"width\": 2340, \"height\": 1080}, \"ads\": {\"fill_rate\": 0.0}}")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 2340x1080x24" "${GAME}" --profile "${WORK}/profile"
          --settings "${WORK}/window.json" --script "${SOURCE}/tests/scripts/game/ui_window.con"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
# Canvas 1560 x 720 at 1.5 screen pixels each; the card's centre is at screen (1170, 510).
execute_process(
  COMMAND "${PROBE}" "${WORK}/shot.png"
          dim-left 4 540 50 53 45 20
          dim-right 2335 540 50 53 45 20
          card-between-title-and-resume 1170 405 33 42 24 15
          card-below-home 1170 850 33 42 24 15
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the pause panel does not look as laid out:\n${out}${err}")
endif()
