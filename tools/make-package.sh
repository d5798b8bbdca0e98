#!/usr/bin/env bash
# Makes build/pravex_<version>_amd64.deb from the build tree that ./run-tests.sh and
# ./run-demo.sh build: CPack installs the programs (stripped) and their desktop files into a
# staging folder and packs them; nothing is compiled again.  Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] && [ -x build/bin/pravex ] && [ -x build/bin/pravex-cli ] || {
  echo "make-package: build/ has no built pravex and pravex-cli; run ./run-tests.sh or ./run-demo.sh first" >&2
  exit 1
}
# The permissions of the packed files follow the umask of the staging copy.
umask 022
cmake --build build --target pravex_package_files >/dev/null
(cd build && cpack -G DEB >/dev/null) || { echo "make-package: cpack failed (see build/_CPack_Packages)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
deb="build/pravex_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "make-package: cpack did not write $deb" >&2; exit 1; }
echo "$deb"
