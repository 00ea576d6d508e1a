#!/usr/bin/env bash
# Frame times of every scene that has a budget, each beside the floor program run just before
# it on the same display, so every ratio is taken under the same load. Each scene is a console
# script in bench/scenes/ that sets up the moment; the game then times FRAMES frames of it
# (--bench-frames after --script) at 1280 x 720 on Xvfb with Mesa's software renderer.
#   bench/scene_table.sh [BUILD_DIR [FRAMES [SETTINGS_FILE]]]      defaults: build 600, none
# A settings file (such as {"render": {"resolution_scale": 0.6}}) is laid over the defaults
# for every scene.
# Two cores, as on a modest phone:
#   LP_NUM_THREADS=2 taskset -c 0,1 bench/scene_table.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
frames="${2:-600}"
settings=""
[ -n "${3:-}" ] && settings="--settings \"$(cd "$(dirname "$3")" && pwd)/$(basename "$3")\""
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"

scenes=(
  "menu:menu.con"
  "garage:garage.con"
  "attack 1, driving:attack1_drive.con"
  "attack 1, strike show:attack1_strike.con"
  "attack 15, driving:attack15_drive.con"
  "attack 15, strike show:attack15_strike.con"
  "cargo 11:cargo11.con"
  "free drive, town:free_town.con"
)

# "median X ms, 95th percentile Y ms" -> "X Y"
figures() { sed -n 's/.*median \([0-9.]*\) ms, 95th percentile \([0-9.]*\) ms.*/\1 \2/p' "$1"; }

# Both programs in one Xvfb: the floor, then the scene, for each scene.
cat >"$scratch/run.sh" <<RUN
set -eu
for entry in $(printf '"%s" ' "${scenes[@]}"); do
  script="\${entry#*:}"
  name="\${script%.con}"
  "$build/bench/iron-convoy-floor" "$frames" >"$scratch/\$name.floor" 2>"$scratch/\$name.floor.log"
  (cd "$scratch" && "$build/bin/iron-convoy" --profile "$scratch/profile-\$name" \
     --script "$root/bench/scenes/\$script" --bench-frames "$frames" $settings) >"$scratch/\$name.out" 2>"$scratch/\$name.log" ||
    echo "scene \$name failed, see its log" >>"$scratch/failures"
done
RUN
xvfb-run -a -s "-screen 0 1280x720x24" bash "$scratch/run.sh"

echo "cores: $(nproc), LP_NUM_THREADS=${LP_NUM_THREADS:-all}, $frames frames${3:+, settings $(cat "$3")}"
printf '| %-22s | %-18s | %-16s | %-7s |\n' scene "median / p95" "floor median" "x floor"
printf '|%s|%s|%s|%s|\n' "------------------------" "--------------------" "------------------" "---------"
status=0
for entry in "${scenes[@]}"; do
  label="${entry%%:*}"
  name="$(basename "${entry#*:}" .con)"
  read -r fm fp < <(figures "$scratch/$name.floor" || true) || true
  read -r m p < <(figures "$scratch/$name.out" || true) || true
  if [ -z "${m:-}" ] || [ -z "${fm:-}" ]; then
    printf '| %-22s | %-18s | %-16s | %-7s |\n' "$label" failed "${fm:-failed}" -
    tail -n 5 "$scratch/$name.log" "$scratch/$name.out" >&2 || true
    status=1
  else
    printf '| %-22s | %-18s | %-16s | %-7s |\n' "$label" "$m / $p ms" "$fm ms" \
      "$(awk -v a="$m" -v b="$fm" 'BEGIN { printf "%.2f", a / b }')"
  fi
  m="" p="" fm="" fp=""
done
exit $status
