# Shared by run-tests.sh and run-demo.sh: install what is missing, configure, build.
set -euo pipefail

PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libqcustomplot-dev libzip-dev uuid-dev
  libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool
  imagemagick fonts-dejavu-core clang libclang-rt-14-dev)
# What the Windows cross build and its run under Wine need besides.
WINDOWS_PACKAGES=(mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest dpkg-dev)

# install_missing_packages [PACKAGE...]: the given packages, by default PACKAGES.
install_missing_packages() {
  local wanted=("$@")
  ((${#wanted[@]})) || wanted=("${PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() {
  local generator=()
  command -v ninja >/dev/null && [ ! -f build/Makefile ] && generator=(-G Ninja)
  # ccache, when a developer has it, makes rebuilds in several work trees cheap; CI does without.
  command -v ccache >/dev/null && generator+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRAVEX_WERROR=ON
  fi
  cmake --build build --parallel "$(nproc)"
}

# The Windows cross build (core, pravex-cli, core tests) into build-windows/, run under Wine.
# The folders whose programs have been seen green under Wine run by default.
PRAVEX_WINDOWS_TESTS="${PRAVEX_WINDOWS_TESTS:-common config clients}"
# Fails only when libzip's source cannot be had; the caller then skips the Windows run.
windows_deps() {
  tools/windows-deps.sh build-windows
}

configure_and_build_windows() {
  local generator=()
  command -v ninja >/dev/null && [ ! -f build-windows/Makefile ] && generator=(-G Ninja)
  command -v ccache >/dev/null && generator+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f build-windows/CMakeCache.txt ]; then
    cmake -S . -B build-windows "${generator[@]}" --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
      -DPRAVEX_WERROR=ON -DPRAVEX_BUILD_GUI=OFF -DPRAVEX_BUILD_BENCH=OFF -DPRAVEX_BUILD_FUZZ=OFF \
      -DCMAKE_PREFIX_PATH="$PWD/build-windows/deps/prefix" -DPRAVEX_NATIVE_CLI="$PWD/build/bin/pravex-cli"
  fi
  # PRAVEX_WINDOWS_TESTS names the core test folders to build ("all": everything,
  # pravex-cli and its comparison with the native one included).
  local targets=()
  if [ "${PRAVEX_WINDOWS_TESTS}" != all ]; then
    for t in ${PRAVEX_WINDOWS_TESTS}; do targets+=(--target "test_$t"); done
  fi
  cmake --build build-windows --parallel "$(nproc)" "${targets[@]}"
}
