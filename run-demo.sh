#!/usr/bin/env bash
# Installs what is missing, builds, and shows the action listing of a generated recording.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-common.sh
install_missing_packages
configure_and_build
echo "No demo yet."
