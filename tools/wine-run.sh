#!/usr/bin/env bash
# Runs a Windows program under Wine, headless and quiet, in a private prefix:
#   tools/wine-run.sh [--prefix=DIR] PROGRAM.exe [ARGS...]
# The prefix (default build-windows/wine) is made on first use; a lock keeps test programs
# started in parallel from making it twice.
set -euo pipefail
prefix="$(cd "$(dirname "$0")/.." && pwd)/build-windows/wine"
if [[ "${1:-}" == --prefix=* ]]; then
  prefix="${1#--prefix=}"
  shift
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download prompts; no window system needed by console programs.
export WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WAYLAND_DISPLAY
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wine wineboot --init >/dev/null 2>&1 || true
      wineserver --wait || true
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
