#!/bin/sh
# Installs the build tree into a fresh prefix outside the source and runs the
# installed program from an unrelated folder: it must find its assets in
# P/share/bathline with nothing pointing at the source tree; moved away from its
# tree it says so, and --assets or BATHLINE_ASSETS bring it back.
# Usage: check_installed_tree.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/bathline-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
unset BATHLINE_ASSETS
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail() { echo "installed tree: $*" >&2; exit 1; }
png_size() { od -An -tu1 -j16 -N8 "$1" | tr -s ' '; }

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/bathline" || fail "no bin/bathline"
test -f "$prefix/share/bathline/catalog.json" || fail "no share/bathline/catalog.json"
grep -q '^Exec=bathline$' "$prefix/share/applications/bathline.desktop" || fail "no desktop entry"
icon="$prefix/share/icons/hicolor/256x256/apps/bathline.png"
test "$(png_size "$icon")" = ' 0 0 1 0 0 0 1 0' || fail "the icon is not a 256 x 256 PNG"

# From a folder that is neither the source nor the prefix.
mkdir "$prefix/elsewhere"
cd "$prefix/elsewhere"
"$prefix/bin/bathline" screenshot --out shot.png --width 108 --height 192 --data-dir "$prefix/data" 2>/dev/null ||
  fail "the installed screenshot failed"
test "$(png_size shot.png)" = ' 0 0 0 108 0 0 0 192' || fail "the screenshot has the wrong size"
grep -q "assets from $prefix/share/bathline" "$prefix/data/bathline.log" || fail "assets not found in share/bathline"
if grep -q '\[error\]' "$prefix/data/bathline.log"; then fail "errors logged: $(grep '\[error\]' "$prefix/data/bathline.log")"; fi

# The program alone in a folder finds nothing, and says where it looked.
mkdir -p "$prefix/alone/bin"
cp "$prefix/bin/bathline" "$prefix/alone/bin/bathline"
"$prefix/alone/bin/bathline" smoke --data-dir "$prefix/alone-data" >/dev/null 2>&1 || true
grep -q 'no assets folder found' "$prefix/alone-data/bathline.log" || fail "a program without assets did not say so"

# The variable and the option bring the assets back.
BATHLINE_ASSETS="$prefix/share/bathline" "$prefix/alone/bin/bathline" screenshot --out env.png --width 32 --height 32 \
  --data-dir "$prefix/env-data" 2>/dev/null || fail "BATHLINE_ASSETS run failed"
grep -q "assets from $prefix/share/bathline" "$prefix/env-data/bathline.log" || fail "BATHLINE_ASSETS was not used"
"$prefix/alone/bin/bathline" --assets "$prefix/share/bathline" screenshot --out opt.png --width 32 --height 32 \
  --data-dir "$prefix/opt-data" 2>/dev/null || fail "--assets run failed"
grep -q "assets from $prefix/share/bathline" "$prefix/opt-data/bathline.log" || fail "--assets was not used"
# A folder without a catalogue is refused by name.
if "$prefix/alone/bin/bathline" --assets "$prefix/elsewhere" smoke >/dev/null 2>&1; then
  fail "--assets accepted a folder without catalog.json"
else
  test $? -eq 2 || fail "--assets on a wrong folder did not exit 2"
fi
echo "installed tree runs from $prefix"
