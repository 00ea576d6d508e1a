#!/bin/sh
# run_game.sh GAME PROFILE [--settings FILE] SCRIPT...
# Runs the game headless once per script, in order, on one profile that starts empty, so
# that a later script sees what an earlier run saved (a later launch of the game).
set -eu
game="$1"
profile="$2"
shift 2
settings=""
if [ "${1:-}" = "--settings" ]; then
    settings="$2"
    shift 2
fi
rm -rf "$profile"
mkdir -p "$profile/config"
# The player's own settings file must not reach the test.
export XDG_CONFIG_HOME="$profile/config"
for script in "$@"; do
    echo "== $(basename "$script")"
    if [ -n "$settings" ]; then
        "$game" --headless --profile "$profile/data" --settings "$settings" --script "$script"
    else
        "$game" --headless --profile "$profile/data" --script "$script"
    fi
done
