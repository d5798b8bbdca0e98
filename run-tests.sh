#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test; then makes the Debian
# package and checks it (lintian, install, a run from /usr/bin, removal); then cross-builds
# core, pravex-cli and the core tests for Windows into build-windows/ and runs them under
# Wine, with pravex-cli.exe's output compared against the native pravex-cli's.  Core and
# CLI tests run once more built with ASan and UBSan (build-asan/).
# PRAVEX_PACKAGE=0 leaves the package check out, PRAVEX_WINDOWS=0 the Windows run,
# PRAVEX_SANITIZE=0 the sanitized run.  A
# Windows run that cannot be had (its packages or libzip's source cannot be fetched) fails
# the script with a message saying so.
# Exit status: the native ctest's, else the sanitized run's, else the package check's, else
# the Windows run's; 4 before any build when a C++ source differs from .clang-format.
# Arguments go to the native ctest; with arguments the later steps are left out.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
# Every C++ source keeps the repository's .clang-format: a drifting file fails the run,
# named, before anything is built.
if [ $# -eq 0 ] && command -v clang-format >/dev/null; then
  drifting=$(git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run 2>&1 | grep -o '^[^:]*\.[ch]pp' | sort -u || true)
  if [ -n "$drifting" ]; then
    echo "These files differ from .clang-format (clang-format -i FILE mends them):" >&2
    echo "$drifting" >&2
    exit 4
  fi
fi
configure_and_build
native=0
(cd build && ctest --output-on-failure --parallel "$(nproc)" "$@") || native=$?

sanitized=0
if [ $# -eq 0 ] && [ "${PRAVEX_SANITIZE:-1}" != 0 ]; then
  run_sanitized_tests || sanitized=$?
fi

package=0
if [ $# -eq 0 ] && [ "${PRAVEX_PACKAGE:-1}" != 0 ]; then
  tools/check-package.sh || package=$?
fi

windows=0
if [ $# -eq 0 ] && [ "${PRAVEX_WINDOWS:-1}" != 0 ]; then
  run_windows_tests || windows=$?
fi
if [ "$native" -ne 0 ]; then exit "$native"; fi
if [ "$sanitized" -ne 0 ]; then exit "$sanitized"; fi
if [ "$package" -ne 0 ]; then exit "$package"; fi
exit "$windows"
