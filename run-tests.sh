#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test.  Exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
configure_and_build
cd build
ctest --output-on-failure --parallel "$(nproc)" "$@"
