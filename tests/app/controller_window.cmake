# Runs the virtual controller test in a window under Xvfb.
#   cmake -DTEST=... -DWORK=... -P controller_window.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../engine/render/window_env.cmake")
execute_process(
  COMMAND xvfb-run -a -s "-screen 0 1280x720x24" "${TEST}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the controller test failed (${code}):\n${out}${err}")
endif()
