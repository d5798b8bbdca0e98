#!/usr/bin/env bash
# Makes the demo installation in DIR once: in place, because its value files hold the
# absolute paths of its own folders (made elsewhere and moved, it would name folders that
# are gone).  A stamp written last marks it complete; without the stamp (an interrupted
# run, or a demo from an older script) the folder is made again.  The stamp holds the
# demo's version: raise it whenever `pravex-cli demo` makes different content.
#   tools/make-demo.sh PRAVEX_CLI DIR
set -euo pipefail
if [ $# -ne 2 ] || [ -z "$2" ] || [ "$2" = "/" ]; then
  echo "usage: tools/make-demo.sh PRAVEX_CLI DIR" >&2
  exit 2
fi
cli=$1
dir=$2
version=3
stamp="$dir/.demo-complete"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
  exit 0
fi
rm -rf "$dir"
"$cli" demo "$dir"
echo "$version" >"$stamp"
