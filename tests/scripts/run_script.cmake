# Runs one console script headless in a fresh profile, then checks its exit code and,
# when a NAME.out file sits beside the script, its exact output.
#   cmake -DGAME=... -DSCRIPT=... -DEXIT=... -DWORK=... -P run_script.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/profile" "${WORK}/config" "${WORK}/data")
# Keep the player's own settings and progress out of the run.
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
execute_process(
  COMMAND "${GAME}" --headless --content tests/content --profile "${WORK}/profile" --script "${SCRIPT}"
  RESULT_VARIABLE code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE log)
set(report "--- output:\n${out}--- log (last lines):\n")
string(LENGTH "${log}" logLength)
if(logLength GREATER 6000)
  math(EXPR from "${logLength} - 6000")
  string(SUBSTRING "${log}" ${from} -1 log)
endif()
string(APPEND report "${log}")
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "${SCRIPT}: exit code ${code}, expected ${EXIT}\n${report}")
endif()
string(REGEX REPLACE "\\.con$" ".out" expectedFile "${SCRIPT}")
if(EXISTS "${expectedFile}")
  file(READ "${expectedFile}" expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${SCRIPT}: output differs from ${expectedFile}\n--- expected:\n${expected}${report}")
  endif()
endif()
