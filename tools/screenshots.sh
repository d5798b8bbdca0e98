#!/usr/bin/env bash
# Saves PNGs of the tool's windows along the main road into docs/screenshots/: main menu,
# client list, recording list, viewer (with its find bar), options dialog and the message
# for a damaged recording, then the client creation prompt (with an invalid code) and the
# sex dialog, the warning for a folder that is no installation, two pages of the
# preferences editor, the range window with traces on the demo's long recording, and the
# newer windows (review, charts, diagnostics, choosers).  A second pass saves the same
# windows at QT_SCALE_FACTOR=2 on a 3200x2000 screen as <window>-scale2.png.
# The tool runs on the demo installation (made once in demo/) under xvfb-run and walks the
# road by itself.
#   tools/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/bin/pravex-screenshots" ] || [ ! -x "$build/bin/pravex-cli" ]; then
  cmake --build "$build" --target pravex-screenshots pravex-cli
fi
tools/make-demo.sh "$build/bin/pravex-cli" demo
mkdir -p docs/screenshots
if command -v xvfb-run >/dev/null; then
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/pravex-screenshots" demo docs/screenshots
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 3200x2000x24" \
    "$build/bin/pravex-screenshots" demo docs/screenshots -scale2
else
  echo "xvfb-run not found: drawing offscreen instead"
  QT_QPA_PLATFORM=offscreen "$build/bin/pravex-screenshots" demo docs/screenshots
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$build/bin/pravex-screenshots" demo docs/screenshots -scale2
fi
