# Runs a fuzz target once over every file kept for it: seeds, the inputs of faults once
# reported (regressions/) and crashes the fuzzer once found (crashes/).
#   cmake -DFUZZER=... -DINPUTS=tests/fuzz/<name> -P replay.cmake
file(GLOB_RECURSE inputs LIST_DIRECTORIES false "${INPUTS}/*")
list(FILTER inputs EXCLUDE REGEX "/README[^/]*$")
if(NOT inputs)
  message(FATAL_ERROR "${INPUTS}: no inputs to replay")
endif()
execute_process(COMMAND "${FUZZER}" -runs=1 ${inputs} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${FUZZER}: exit code ${code}\n${out}")
endif()
list(LENGTH inputs count)
message(STATUS "${count} inputs replayed")
