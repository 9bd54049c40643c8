#!/usr/bin/env bash
# BM_Memory: the peak resident set of a process of the game
#   - in a 5000-enemy battle: bench_bench_battle running BM_BattleStep/5000
#     alone (the level-3 battle of the step benchmark, the game code and its
#     data in one process; goal <= 48 MB)
#   - in the campaign: the largest peak of the game processes of
#     bench/BM_Campaign.sh (goal <= 32 MB)
# on one core.
#   bash bench/BM_Memory.sh            # CPU=1 BUILD=build SEED=1
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
cpu=${CPU:-1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

out=$(/usr/bin/time -f '%M' -o "$log" taskset -c "$cpu" "$build/bench/bench_bench_battle" \
  --benchmark_filter='BM_BattleStep/5000/')
grep -q 'BM_BattleStep/5000/.*median' <<<"$out" || { echo "BM_Memory: BM_BattleStep/5000 did not run" >&2; exit 1; }
battle_kb=$(tail -n 1 "$log")
CPU=$cpu BUILD=$build bash bench/BM_Campaign.sh 2>&1 | tee "$log" >/dev/null
campaign_mb=$(sed -n 's/.*peak RSS of a game \([0-9.]*\) MB.*/\1/p' "$log" | tail -n 1)
awk -v b="$battle_kb" -v c="$campaign_mb" 'BEGIN {
  printf "peak RSS, 5000-enemy battle: %.1f MB (goal <= 48)\n", b / 1024
  printf "peak RSS, campaign game process: %s MB (goal <= 32)\n", c }'
