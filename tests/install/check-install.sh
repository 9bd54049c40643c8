#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a player's system
# gets: the files in their places, the desktop entry and the AppStream
# metainfo accepted by their validators, and the installed game started
# from an unrelated folder reaching its main menu with the installed assets.
#   tests/install/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
app=io.stonewarden.StoneWarden

fail() { echo "check-install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || { cat "$scratch/install.log"; fail "cmake --install failed"; }

for f in bin/stonewarden libexec/stonewarden/stonewarden-devserver \
         share/stonewarden/config/attributes.xml share/stonewarden/values/en.xml \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml \
         share/man/man6/stonewarden.6.gz; do
  [[ -f "$prefix/$f" ]] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/stonewarden.png
  [[ -f "$icon" ]] || fail "missing the ${size}x${size} icon"
  # The PNG header's width and height (bytes 16..23, big-endian).
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [[ "$w" == "$size" && "$h" == "$size" ]] || fail "the ${size}x${size} icon is ${w}x${h}"
done
[[ -x "$prefix/bin/stonewarden" ]] || fail "bin/stonewarden is not executable"

# The validators: no error, no warning.
desktop-file-validate "$prefix/share/applications/$app.desktop" >"$scratch/desktop.log" 2>&1 || true
if [[ -s "$scratch/desktop.log" ]]; then cat "$scratch/desktop.log"; fail "desktop-file-validate complained"; fi
if ! appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$app.metainfo.xml" >"$scratch/as.log" 2>&1; then
  cat "$scratch/as.log"; fail "appstreamcli validate failed"
fi
if grep -E '^[EW]: ' "$scratch/as.log"; then fail "appstreamcli validate warned"; fi
zcat "$prefix/share/man/man6/stonewarden.6.gz" | grep -qF -- '\-\-assets' || fail "the manual page lacks the options"

# The installed game from elsewhere: the menu of a first start, a screenshot.
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere" "$scratch/data"
cd "$elsewhere"
version=$("$prefix/bin/stonewarden" --version)
[[ "$version" =~ ^stonewarden\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "--version printed '$version'"
version=${BASH_REMATCH[1]}
cat >"$scratch/menu.txt" <<'SCRIPT'
wait 3
tapframe story-skip-en.png
frames 30
dump screen
screenshot menu.png
tapframe menu-about.png
frames 30
dump scene
quit
SCRIPT
"$prefix/bin/stonewarden" --headless --seed 1 --data-dir "$scratch/data" --script "$scratch/menu.txt" \
  >"$scratch/run.out" 2>"$scratch/run.err" || { cat "$scratch/run.err"; fail "the installed game failed"; }
grep -q '"layer":"MenuLayer"' "$scratch/run.out" || { cat "$scratch/run.out" "$scratch/run.err"; fail "the installed game did not reach the main menu"; }
[[ -s "$elsewhere/menu.png" ]] || fail "no screenshot"
grep -q "\"text\":\"Version $version\"" "$scratch/run.out" || fail "the About screen does not show version $version"
[[ -n "${INSTALL_SHOT:-}" ]] && cp "$elsewhere/menu.png" "$INSTALL_SHOT"

# --assets still wins over the installed folder.
if "$prefix/bin/stonewarden" --headless --assets "$scratch/nowhere" --data-dir "$scratch/data" \
     --script "$scratch/menu.txt" >/dev/null 2>"$scratch/assets.err"; then
  fail "--assets naming a missing folder was not used"
fi
grep -q "nowhere" "$scratch/assets.err" || { cat "$scratch/assets.err"; fail "--assets: the error does not name the folder"; }
echo "check-install: ok ($prefix)"
