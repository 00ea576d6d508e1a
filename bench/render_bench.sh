#!/usr/bin/env bash
# The render benchmark: the 2,000-object test scene (tests/content/scenes/RenderBench.json)
# with sun shadows, water and UI, drawn at 1280 x 720 in a window on Xvfb with Mesa's software
# renderer. Prints the median and 95th-percentile frame times (a frame: events, game frame,
# drawing, GPU finished, shown).
#   bench/render_bench.sh [BUILD_DIR [FRAMES]]     defaults: build 600
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
frames="${2:-600}"
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
echo "cores: $(nproc)"
SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$build/bin/iron-convoy" --content "$root/tests/content" --scene RenderBench --bench-frames "$frames" \
  --profile "$profile"
