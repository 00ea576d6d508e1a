# A shadow caster moved by the console under Xvfb: its shadow goes with it at once, the ground
# it left is lit again, and once it has held still the shadow stays (moving_shadow.con takes a
# picture at each of those moments). Run through each API.
#   cmake -DGAME=... -DPROBE=... -DSOURCE=... -DWORK=... -DAPI=gl33|gles3 -P moving_shadow.cmake
include("${CMAKE_CURRENT_LIST_DIR}/window_env.cmake")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --content "${SOURCE}/tests/content"
          --profile "${WORK}/profile" --scene RenderTest --render-api "${API}"
          --script "${SOURCE}/tests/engine/render/moving_shadow.con"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game exited with ${code}\n--- output:\n${out}--- log:\n${log}")
endif()
# The tree's shadow on the grass, and the barrel's, which never moves.
set(lit 118 162 76 30)
set(shadow 40 64 36 25)
foreach(shot away:lit back:shadow again:lit settled:shadow)
  string(REPLACE ":" ";" shot ${shot})
  list(GET shot 0 name)
  list(GET shot 1 want)
  execute_process(
    COMMAND "${PROBE}" "${WORK}/${name}.png" tree-shadow 780 340 ${${want}} barrel-shadow 845 475 ${shadow}
    RESULT_VARIABLE code OUTPUT_VARIABLE probed ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${API}, picture '${name}': the tree's shadow should be ${want}:\n${probed}${err}")
  endif()
endforeach()
