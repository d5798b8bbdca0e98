#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.  With PRAVEX_WINDOWS=1 it
# then cross-builds core, pravex-cli and the core tests for Windows into build-windows/ and
# runs them under Wine (off by default until every core test program builds there).
# Exit status: the native ctest's, else the Windows one's.  Arguments go to the native
# ctest; with arguments the Windows run is left out.
# PRAVEX_WINDOWS_TESTS picks the core test folders run under Wine (default "common config clients";
# "all" adds the others, pravex-cli.exe and its comparison with the native pravex-cli).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
configure_and_build
native=0
(cd build && ctest --output-on-failure --parallel "$(nproc)" "$@") || native=$?

windows=0
if [ $# -eq 0 ] && [ "${PRAVEX_WINDOWS:-0}" != 0 ]; then
  install_missing_packages "${WINDOWS_PACKAGES[@]}"
  if windows_deps; then
    configure_and_build_windows
    export WINEPREFIX="$PWD/build-windows/wine"
    tools/wine-run.sh --prefix="$WINEPREFIX" cmd /c exit   # makes the prefix once
    # One Wine server for every test program instead of one start each.
    WINEDEBUG=-all wineserver -p || true   # exits 2 when the server is already up
    filter=()
    [ "$PRAVEX_WINDOWS_TESTS" = all ] || filter=(-R "^windows_(${PRAVEX_WINDOWS_TESTS// /|})$")
    (cd build-windows && ctest --output-on-failure --parallel "$(nproc)" "${filter[@]}") || windows=$?
    WINEDEBUG=-all wineserver -k || true
  else
    echo "Windows tests skipped: libzip's source could not be fetched from the Debian archive" >&2
  fi
fi
if [ "$native" -ne 0 ]; then exit "$native"; fi
exit "$windows"
