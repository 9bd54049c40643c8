#!/usr/bin/env bash
# BM_Campaign: levels 1 to 15 on difficulty 2, played by the greedy autoplay
# player through the headless game's script interface, on one core. The
# tool prints the simulated battle seconds per wall-clock second of the game
# processes and the largest peak resident set of a game process. The
# difficulty-1 chain that opens each level is played too but not counted.
# The battles' data folders live in memory (/dev/shm where there is one,
# else the build folder): they are thrown away, and on a disk the game's
# syncs of its database took a third of a battle's wall time.
#   bash bench/BM_Campaign.sh            # CPU=1 BUILD=build SEED=1 WORK=<a folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
work=${WORK:-$build/bench-campaign}
[[ -z ${WORK:-} && -d /dev/shm && -w /dev/shm ]] && work=/dev/shm/stonewarden-bench-campaign-$$
exec taskset -c "${CPU:-1}" "$build/tools/autoplay/autoplay" --levels 1-15 --difficulties 2 --seed "${SEED:-1}" \
  --strategy greedy --jobs 1 --work "$work" --report "$build/bench-campaign.tsv"
