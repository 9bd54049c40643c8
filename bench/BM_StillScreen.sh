#!/usr/bin/env bash
# BM_StillScreen: what a still screen costs in the window. The game runs in
# its window under a virtual display, pinned to one core, on the main menu
# (a first start, the story skipped; its looping animations go on), on the
# level select that follows and on a paused battle (level 3 on easy, the
# pause menu opened with the back key). Once the screen has been
# still for SETTLE seconds the game's own CPU time (user + system, from
# /proc) is read over SPAN seconds; the virtual display's time is not the
# game's and is not counted. Each case runs RUNS times with SDL's software
# renderer and with its OpenGL renderer; the median is reported as the share
# of one core.
#   bash bench/BM_StillScreen.sh          # CPU=1 BUILD=build RUNS=5 SETTLE=2 SPAN=5
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/window_bench.sh
settle=${SETTLE:-2}
span=${SPAN:-5}
renderers=${RENDERERS:-"software opengl"}
game="$build/src/stonewarden"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

write_scripts() {
  cat >"$work/menu.txt" <<'SCRIPT'
wait 3
tapframe story-skip-en.png
frames 30
dump screen
wait 600
SCRIPT
  cat >"$work/levels.txt" <<'SCRIPT'
wait 3
tapframe story-skip-en.png
frames 30
tapframe menu-startbutton-en.png
frames 30
dump screen
wait 600
SCRIPT
  cat >"$work/battle.txt" <<'SCRIPT'
battle 3 1
wait 2
key back
frames 30
dump screen
wait 600
SCRIPT
}

# The game's user + system clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# One run: prints the share of a core in per cent.
one_run() {
  local renderer=$1 screen=$2 data out pid t0 t1
  data=$(mktemp -d "$work/data.XXXXXX")
  out="$data/out.txt"
  SDL_RENDER_DRIVER=$renderer taskset -c "$cpu" "$game" --lang en --seed 7 --data-dir "$data" \
    --script "$work/$screen.txt" >"$out" 2>"$data/err.txt" &
  pid=$!
  for _ in $(seq 600); do
    grep -q sceneType "$out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { echo "BM_StillScreen: the game ended early:" >&2; cat "$data/err.txt" >&2; exit 1; }
    sleep 0.1
  done
  sleep "$settle"
  t0=$(ticks "$pid")
  sleep "$span"
  t1=$(ticks "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$span" 'BEGIN { printf "%.1f\n", (b - a) / hz / s * 100 }'
}

write_scripts
echo "BM_StillScreen: $(machine_load), core $cpu, $runs runs"
for renderer in $renderers; do
  for screen in menu levels battle; do
    values=()
    for _ in $(seq "$runs"); do values+=("$(one_run "$renderer" "$screen")"); done
    echo "$renderer $screen: median $(printf '%s\n' "${values[@]}" | median) % of a core (runs: ${values[*]})"
  done
done
echo "BM_StillScreen: load average after $(cut -d' ' -f1-3 /proc/loadavg)"
