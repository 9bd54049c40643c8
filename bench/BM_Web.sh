#!/usr/bin/env bash
# BM_Web: the web build in Debian's headless Chromium (software WebGL), on
# the cores the machine gives it. Prints
#   download    what an English player downloads, compressed as the local
#               server sends it (gzip): page, loader, stonewarden.js, .wasm,
#               .data; goal <= 8 MB (the Chinese font is not part of it)
#   load        page load to the first scene and to the main menu (a second
#               start: the story is behind), median of 5; goal <= 3 s
#   battle      level 3 under the benchmark's load (200 enemies, 20
#               soldiers: ?battle=3:1&bench=1), the intervals between
#               animation frames over 10 s: median (goal <= 16.7 ms) and
#               99th percentile (goal <= 33 ms)
#   bash bench/BM_Web.sh        # after bash scripts/web --build-only
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
web=${WEB_BUILD_DIR:-build-web}
[[ -f "$web/page/stonewarden.wasm" ]] || { echo "BM_Web: run bash scripts/web --build-only first" >&2; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund --silent)
out=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$out"' EXIT
"$build/tools/devserver/stonewarden-devserver" --port 0 --data "$out/service.db" --static "$web/page" >"$out/log" 2>&1 &
server_pid=$!
url=""
for _ in $(seq 100); do
  line=$(grep -m1 '^listening on ' "$out/log" 2>/dev/null || true)
  if [[ -n "$line" ]]; then url="http://${line#listening on }"; break; fi
  sleep 0.1
done
[[ -n "$url" ]] || { echo "BM_Web: the server did not start" >&2; exit 1; }
printf '[net]\nmain_host = %s\nad_host = %s\nlog_host = %s\n' "$url" "$url" "$url" >"$web/page/stonewarden.ini"
echo "BM_Web: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
node bench/BM_Web.mjs "$url"
