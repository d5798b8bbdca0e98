#!/usr/bin/env bash
# Opens every window of the screenshot walk under a real X server with a window manager
# (openbox, so windows get title bars and borders) on a 1600 by 1000 screen, at each setting
# where fixed sizes show: scaled twofold, at a 16 point font, and at a font DPI of 171
# without scaling.  Saves the pictures in OUT_DIR/<setting>/ and names each window that
# reaches off its screen; fails when one does.
#   tools/screen-walk.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, /tmp/pravex-screen-walk)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-/tmp/pravex-screen-walk}
if [ ! -x "$build/bin/pravex-screenshots" ] || [ ! -x "$build/bin/pravex-cli" ]; then
  cmake --build "$build" --target pravex-screenshots pravex-cli
fi
tools/make-demo.sh "$build/bin/pravex-cli" demo
shots=$(realpath "$build/bin/pravex-screenshots")
failed=0
for setting in "scale2 QT_SCALE_FACTOR=2" "font16 PRAVEX_SCREENSHOT_POINTS=16" \
  "dpi171 QT_FONT_DPI=171 QT_ENABLE_HIGHDPI_SCALING=0"; do
  read -r name environment <<<"$setting"
  mkdir -p "$out/$name"
  echo "== $name ($environment)"
  # shellcheck disable=SC2086  # the setting's words are separate variables
  if ! env QT_QPA_PLATFORM=xcb $environment xvfb-run -a -s "-screen 0 1600x1000x24" \
    sh -c 'openbox >/dev/null 2>&1 & sleep 1; "$0" "$@"' "$shots" demo "$out/$name" >"$out/$name/walk.log" 2>&1; then
    failed=1
  fi
  grep -E "^off screen|^screenshots:" "$out/$name/walk.log" || echo "every window on the screen"
done
exit $failed
