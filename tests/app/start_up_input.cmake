# Start-up input that must not stop the game, or must stop it with exit 2 and the reason:
# the player's settings file nested too deep (set aside, the game starts on the defaults),
# a misspelt setting (one warning naming the nearest known one) and a --script that is a folder.
#   cmake -DGAME=... -DWORK=... -P start_up_input.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/config/iron-convoy" "${WORK}/data" "${WORK}/folder.con")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
file(WRITE "${WORK}/scene.con" "scene\n")

function(run_game expect_code)
  execute_process(COMMAND "${GAME}" --headless --content tests/content ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code STREQUAL expect_code)
    message(FATAL_ERROR "${ARGN}: exit code ${code}, expected ${expect_code}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text regex)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "expected to match '${regex}':\n${text}")
  endif()
endfunction()

# 100,000 levels: refused before parsing, moved aside, and the script still runs.
string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)
file(WRITE "${WORK}/config/iron-convoy/settings.json" "{\"a\": ${open}${close}}")
run_game(0 --script "${WORK}/scene.con")
expect_match("${out}" "^Order\n$")
expect_match("${err}" "settings: .*settings.json:1:70: nested deeper than 64 arrays and objects; moved it to .*settings.json.broken-")
file(GLOB aside "${WORK}/config/iron-convoy/settings.json.broken-*")
if(NOT aside OR EXISTS "${WORK}/config/iron-convoy/settings.json")
  message(FATAL_ERROR "the player's settings file was not set aside")
endif()

# A misspelt name: one warning, the run goes on.
file(WRITE "${WORK}/config/iron-convoy/settings.json" "{\"ads\": {\"load_second\": 0.5}}")
run_game(0 --script "${WORK}/scene.con")
expect_match("${err}" "settings: warning: .*settings.json: unknown setting 'ads.load_second'; the nearest known one is 'ads.load_seconds'")

# A script that is a folder.
run_game(2 --script "${WORK}/folder.con")
expect_match("${err}" "cannot run the script .*folder.con: is a folder, not a file")
