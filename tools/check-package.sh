#!/usr/bin/env bash
# Checks the Debian package as a user's machine meets it: lintian finds no error or warning
# (overrides only with a written reason, shipped in the package), then the package is
# installed, pravex-cli runs from /usr/bin (its version and the listing of a demo recording),
# and it is removed again, leaving none of its files behind.  Needs root (or sudo) to install.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(tools/make-package.sh)
echo "package: $deb"

lint=$(lintian --fail-on error,warning "$deb" 2>&1) || {
  echo "$lint"
  echo "check-package: lintian finds errors or warnings in $deb" >&2
  exit 1
}
[ -z "$lint" ] || echo "$lint"
# The description reads as written: no markup entities (CPack once escaped it as XML).
if dpkg-deb -f "$deb" Description | grep -q '&[a-z]*;'; then
  echo "check-package: the package description holds escaped text:" >&2
  dpkg-deb -f "$deb" Description >&2
  exit 1
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if dpkg-query -W -f='${Status}' pravex 2>/dev/null | grep -q "install ok installed"; then
  echo "check-package: a pravex package is installed already; not touching it" >&2
  exit 1
fi
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$')
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "./$deb" >/dev/null
status=0
removed=0
cleanup() {
  if [ "$removed" = 0 ]; then DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y pravex >/dev/null || true; fi
}
trap cleanup EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
[ "$(/usr/bin/pravex-cli --version)" = "pravex-cli $version" ] || { echo "installed pravex-cli --version is wrong" >&2; status=1; }
[ "$(QT_QPA_PLATFORM=offscreen /usr/bin/pravex --version)" = "pravex $version" ] || { echo "installed pravex --version is wrong" >&2; status=1; }
demo=$(mktemp -d)
/usr/bin/pravex-cli demo "$demo/Vantor" >/dev/null
recording=$(find "$demo/Vantor" -iname '*.raw' | sort | head -n 1)
lines=$(/usr/bin/pravex-cli actions "$recording" | wc -l)
[ "$lines" -gt 5 ] || { echo "installed pravex-cli lists only $lines lines of $recording" >&2; status=1; }
rm -rf "$demo"
man -w pravex-cli >/dev/null 2>&1 || [ -f /usr/share/man/man1/pravex-cli.1.gz ] || { echo "man page pravex-cli not installed" >&2; status=1; }

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y pravex >/dev/null
removed=1
left=""
for f in $files; do [ -e "$f" ] && left+=" $f"; done
[ -z "$left" ] || { echo "check-package: left behind after removal:$left" >&2; status=1; }
[ "$status" = 0 ] && echo "package checks passed: lintian clean, installed, pravex-cli ran from /usr/bin, removed without a trace"
exit "$status"
