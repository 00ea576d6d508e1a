# A road mine reads at a glance: mine_marker.con puts the truck 30 m before mission 1's mine
# and takes the chase camera's picture, which must show the mine's red warning sign left of
# the centre line, above the truck (at least 100 red pixels there; the sign covers about 170,
# the truck's own red missile tips lie below the area).
#   cmake -DGAME=... -DFIND=... -DSOURCE=... -DWORK=... -P mine_marker.cmake
include("${SOURCE}/tests/engine/render/window_env.cmake")
file(WRITE "${WORK}/settings.json" "{\"ads\": {\"fill_rate\": 0.0}}")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --profile "${WORK}/profile"
          --settings "${WORK}/settings.json" --script "${SOURCE}/tests/scripts/game/mine_marker.con"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
execute_process(COMMAND "${FIND}" "${WORK}/mine.png" 480 170 640 300 255 60 30 50 100
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "no mine warning in the chase view at 30 m:\n${out}${err}")
endif()
