# A console script run in the game window under Xvfb answers exactly as it does headless
# (NAME.out beside it): the window steps the same fixed frames and adds nothing to game state.
#   cmake -DGAME=... -DSCRIPT=... -DWORK=... [-DEXIT=...] -P windowed_script.cmake
include("${CMAKE_CURRENT_LIST_DIR}/window_env.cmake")
if(NOT DEFINED EXIT)
  set(EXIT 0)
endif()
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${GAME}" --content tests/content --profile "${WORK}/profile"
          --script "${SCRIPT}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "${SCRIPT} in the window: exit code ${code}, expected ${EXIT}\n--- output:\n${out}--- log:\n${log}")
endif()
string(REGEX REPLACE "\\.con$" ".out" expectedFile "${SCRIPT}")
file(READ "${expectedFile}" expected)
if(NOT out STREQUAL expected)
  message(FATAL_ERROR "${SCRIPT} in the window answers differently:\n--- expected:\n${expected}--- got:\n${out}")
endif()
