#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo installation once (demo/) and starts
# the tool on it.  Without a display it prints the action listing of one demo recording.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
configure_and_build

if [ ! -d demo ]; then
  # Made aside and moved into place, so an interrupted run is made again next time.
  rm -rf demo.partial
  build/bin/pravex-cli demo demo.partial
  mv demo.partial demo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): the tool needs one."
  recording=$(find demo/CLIENTS -iname '*.raw' | sort | head -n 1)
  if [ -z "$recording" ]; then
    echo "The demo installation holds no recordings." >&2
    exit 1
  fi
  echo "Action listing of $recording:"
  build/bin/pravex-cli actions "$recording"
  exit 0
fi

exec build/bin/pravex --install-dir demo
