#!/usr/bin/env bash
# Builds the one library Debian does not ship for the Windows target, libzip, from the
# Debian source package (same version and patches as the native libzip-dev), with the
# mingw-w64 toolchain, into build-windows/deps/prefix.  Does nothing once it is there.
#   tools/windows-deps.sh [BUILD_DIR]        (default build-windows)
# Exits non-zero when the source cannot be had or built; run-tests.sh then fails, saying so.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-windows}"
# apt reads a relative Dir:: path below /etc/apt, so the folders are made absolute.
mkdir -p "$build"
build="$(cd "$build" && pwd)"
deps="$build/deps"
prefix="$deps/prefix"
[ -f "$prefix/lib/pkgconfig/libzip.pc" ] && exit 0

mkdir -p "$deps/apt/lists/partial" "$deps/src"
# A private source list: the machine's own apt configuration stays untouched.
echo "deb-src http://deb.debian.org/debian bookworm main" >"$deps/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$deps/apt/lists" -o APT::Sandbox::User=root)
if ! ls "$deps"/src/libzip-*/CMakeLists.txt >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update -qq
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq libzip >/dev/null)
fi
src="$(ls -d "$deps"/src/libzip-*/ | head -n1)"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
command -v ccache >/dev/null && generator+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$deps/libzip-build" "${generator[@]}" --toolchain "$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
  -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -Wno-dev >/dev/null
cmake --build "$deps/libzip-build" --parallel "$(nproc)" >/dev/null
cmake --install "$deps/libzip-build" >/dev/null
