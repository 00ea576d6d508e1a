# The garage in a window under Xvfb: a resting finger changes nothing on screen (it stops
# the turntable), a mouse drag turns the 3D view while the garage's buttons stay put.
#   cmake -DGAME=... -DCHANGE=... -DSOURCE=... -DWORK=... -P garage_drag_check.cmake
include("${SOURCE}/tests/engine/render/window_env.cmake")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --content "${SOURCE}/content" --profile "${WORK}/profile"
          --script "${SOURCE}/tests/game/cameras/garage_drag.con"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
# name, first picture, second picture, rectangle x0 y0 x1 y1, share changed min max
set(checks
  "resting|before.png|resting.png|0|0|1280|720|0|0.002"
  "dragged stage|before.png|dragged.png|240|120|1040|560|0.10|1"
  "dragged back button|before.png|dragged.png|40|620|220|680|0|0.002"
  "dragged continue button|before.png|dragged.png|1000|620|1240|680|0|0.002"
  "dragged banner|before.png|dragged.png|290|10|990|80|0|0.002")
foreach(check ${checks})
  string(REPLACE "|" ";" c "${check}")
  list(GET c 0 name)
  list(SUBLIST c 1 -1 args)
  list(TRANSFORM args PREPEND "${WORK}/" AT 0 1)
  execute_process(COMMAND "${CHANGE}" ${args} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: the pictures differ where they should not, or not where they should:\n${out}${err}")
  endif()
  message(STATUS "${name}: ${out}")
endforeach()
