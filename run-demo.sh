#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo installation once (demo/) and starts
# the tool on it.  Without a display it prints the action listing of one demo recording.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
configure_and_build

tools/make-demo.sh build/bin/pravex-cli demo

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
