#!/usr/bin/env bash
# BM_FrameTimes: how evenly frames arrive in the window. tools/autoplay's
# greedy player plays level 15 on difficulty 3 (speed 3, so its battle of
# about 900 s takes about five minutes) in the game's window under a virtual
# display, after the headless chain that opens the level. The game writes a
# line per frame it presents (the "frame_log" setting) and this script
# reports the intervals from one present to the next within the battle scene
# (the first frame after the switch to it, which loads and decodes the
# battle's pictures, is the switch's and not counted): the count, the
# median, the 99th percentile, the longest and how many exceeded 33 ms (and
# of those, how many were the frame's own work rather than a wait, how many
# had over 33 ms of the main thread's CPU time, and how many decoded a
# picture; LONG=FILE lists each such interval with its frame's times). Each
# of RUNS runs has the game and the player pinned to core CPU (the virtual
# display runs where the system puts it); the medians over the runs close
# the report.
#   bash bench/BM_FrameTimes.sh           # CPU=1 BUILD=build RUNS=5 SEED=1
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/window_bench.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A frame log -> "intervals median p99 longest over33 worked33 cpu33
# decoded33" in milliseconds, over the intervals of the longest stretch
# between two scene switches (the battle); worked33 counts the intervals over
# 33 ms whose frame itself (step, drawing, present) took over 33 ms, the rest
# waited (for the player's next command, for the core); cpu33 those whose
# frame had over 33 ms of CPU time (the rest of a long frame waited too: for
# the core, for the display), decoded33 those whose frame decoded a picture.
# $2, when given, receives the intervals over 33 ms: "interval step draw
# step_cpu draw_cpu decoded frame".
summarise() {
  awk '
    { t[NR] = $1; s[NR] = $3; line[NR] = $4 " " $5 " " $6 + 0 " " $7 + 0 " " $8 + 0 " " $2; n[$3]++ }
    END {
      best = -1
      for (k in n) if (n[k] > best) { best = n[k]; sw = k }
      for (i = 2; i <= NR; i++)
        if (s[i] == sw && s[i - 1] == sw) printf "%.3f %s\n", (t[i] - t[i - 1]) * 1000, line[i]
    }' "$1" | sort -g | awk -v long="${2:-/dev/null}" '
    {
      d[NR] = $1
      if ($1 > 33) { over++; if ($2 + $3 > 33) worked++; if ($4 + $5 > 33) cpu++; if ($6 > 0) decoded++; print >> long }
    }
    END {
      if (NR == 0) { print "0 0 0 0 0 0 0 0"; exit }
      printf "%d %.2f %.2f %.2f %d %d %d %d\n", NR, d[int(0.5 * (NR - 1)) + 1], d[int(0.99 * (NR - 1)) + 1], d[NR],
        over, worked, cpu, decoded
    }'
}

echo "BM_FrameTimes: $(machine_load), core $cpu, ${SDL_RENDER_DRIVER:-default} renderer, $runs runs"
rows=()
for i in $(seq "$runs"); do
  log="$work/frames-$i.log"
  STONEWARDEN_FRAME_LOG="$log" taskset -c "$cpu" "$build/tools/autoplay/autoplay" --levels 15 --difficulties 3 \
    --seed "${SEED:-1}" --strategy greedy --jobs 1 --window --quiet --timeout 120 --work "$work/run-$i" \
    --report "$work/report-$i.tsv" 2>"$work/autoplay-$i.log" || { cat "$work/autoplay-$i.log" >&2; exit 1; }
  row=$(summarise "$log" "${LONG:-}")
  rows+=("$row")
  read -r count med p99 top over worked cpu decoded <<<"$row"
  echo "run $i: $count intervals, median $med ms, p99 $p99 ms, longest $top ms, $over over 33 ms" \
       "($worked of them with over 33 ms of the frame's own work, $cpu with over 33 ms of its CPU time," \
       "$decoded decoding a picture)" \
       "($(grep -o '[0-9]* s of battle' "$work/autoplay-$i.log" | head -1))"
done
col() { printf '%s\n' "${rows[@]}" | awk -v c="$1" '{ print $c }' | median; }
echo "median of the runs: $(col 1) intervals, median $(col 2) ms, p99 $(col 3) ms, longest $(col 4) ms, $(col 5) over 33 ms ($(col 6) with over 33 ms of work, $(col 7) of CPU time, $(col 8) decoding)"
echo "BM_FrameTimes: load average after $(cut -d' ' -f1-3 /proc/loadavg)"
