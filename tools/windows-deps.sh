#!/usr/bin/env bash
# Builds the libraries Debian does not ship for the Windows target, libzip and FFTW3 (double
# precision), from their Debian source packages (same versions and patches as the native
# libzip-dev and libfftw3-dev), with the mingw-w64 toolchain, static, into
# build-windows/deps/prefix.  A library already there is not built again.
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
[ -f "$prefix/lib/pkgconfig/libzip.pc" ] && [ -f "$prefix/lib/pkgconfig/fftw3.pc" ] && exit 0

mkdir -p "$deps/apt/lists/partial" "$deps/src"
# A private source list: the machine's own apt configuration stays untouched.
echo "deb-src http://deb.debian.org/debian bookworm main" >"$deps/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$deps/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$deps/apt/lists" -o APT::Sandbox::User=root)
updated=0
# fetch PACKAGE DIR_GLOB: the Debian source of PACKAGE, unpacked below $deps/src once.
fetch() {
  if ! ls -d "$deps"/src/$2/CMakeLists.txt >/dev/null 2>&1; then
    [ "$updated" = 1 ] || { apt-get "${apt_opts[@]}" update -qq; updated=1; }
    (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq "$1" >/dev/null)
  fi
  ls -d "$deps"/src/$2/ | head -n1
}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
command -v ccache >/dev/null && generator+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
# build NAME SOURCE CMAKE_OPTION...: configure, build and install one library into the prefix.
build() {
  local name="$1" src="$2"
  shift 2
  cmake -S "$src" -B "$deps/$name-build" "${generator[@]}" --toolchain "$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" -Wno-dev >/dev/null
  cmake --build "$deps/$name-build" --parallel "$(nproc)" >/dev/null
  cmake --install "$deps/$name-build" >/dev/null
}

if [ ! -f "$prefix/lib/pkgconfig/libzip.pc" ]; then
  build libzip "$(fetch libzip 'libzip-*')" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
fi
if [ ! -f "$prefix/lib/pkgconfig/fftw3.pc" ]; then
  # Double precision (no ENABLE_FLOAT), no threads library: the callers run plans on their own threads.
  build fftw3 "$(fetch fftw3 'fftw3-*')" -DENABLE_THREADS=OFF -DENABLE_OPENMP=OFF -DBUILD_TESTS=OFF
fi
