# Shared by run-tests.sh and run-demo.sh: install what is missing, configure, build.
set -euo pipefail

PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libqcustomplot-dev libzip-dev uuid-dev
  libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool
  imagemagick openbox fonts-dejavu-core clang clang-format libclang-rt-14-dev libedf-dev libfftw3-dev python3-scipy
  lintian desktop-file-utils appstream shared-mime-info dpkg-dev fakeroot file poppler-utils)
# What the Windows cross build and its run under Wine need besides: the 64-bit compiler
# alone (the mingw-w64 bundle would add two 32-bit ones, 90 MB more to fetch).
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 googletest dpkg-dev)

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

# Core, pravex-cli and their tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/: no GUI, benchmarks or fuzzing, -O1 so that the run stays a few minutes.
# Undefined behaviour stops the test that meets it instead of printing a line and going on.
# Warnings are not errors here: GCC's -O1 with the sanitizers warns of uninitialised use
# inside the standard library where there is none (the main build keeps -Werror).
configure_and_build_sanitized() {
  local generator=()
  command -v ninja >/dev/null && [ ! -f build-asan/Makefile ] && generator=(-G Ninja)
  command -v ccache >/dev/null && generator+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f build-asan/CMakeCache.txt ]; then
    local flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
    cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS_SANITIZE="-fsanitize=address,undefined" -DPRAVEX_WERROR=OFF \
      -DPRAVEX_BUILD_GUI=OFF -DPRAVEX_BUILD_BENCH=OFF -DPRAVEX_BUILD_FUZZ=OFF
  fi
  cmake --build build-asan --parallel "$(nproc)"
}

# The sanitized tests; a leak, a bad access or undefined behaviour fails the test (the
# libraries' own lasting allocations are named in tools/lsan-suppressions.txt).
run_sanitized_tests() {
  configure_and_build_sanitized
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/../tools/lsan-suppressions.txt" \
    ctest --output-on-failure --parallel "$(nproc)")
}

# Says why the Windows run could not be had; the caller fails with it.
windows_failed() {
  echo "Windows tests NOT run: $*" >&2
  echo "(PRAVEX_WINDOWS=0 ./run-tests.sh runs the native tests alone)" >&2
  return 3
}

# The Windows cross build: core, pravex-cli and every core test program (nothing of the
# GUI, benchmarks or fuzzing) into build-windows/, cheap to build from cold: -O1 without
# debug information, sources compiled in unity batches, ccache when there is one.
configure_and_build_windows() {
  local generator=()
  command -v ninja >/dev/null && [ ! -f build-windows/Makefile ] && generator=(-G Ninja)
  command -v ccache >/dev/null && generator+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [ ! -f build-windows/CMakeCache.txt ]; then
    cmake -S . -B build-windows "${generator[@]}" --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON \
      -DPRAVEX_WERROR=ON -DPRAVEX_BUILD_GUI=OFF -DPRAVEX_BUILD_BENCH=OFF -DPRAVEX_BUILD_FUZZ=OFF \
      -DCMAKE_PREFIX_PATH="$PWD/build-windows/deps/prefix" -DPRAVEX_NATIVE_CLI="$PWD/build/bin/pravex-cli"
  fi
  cmake --build build-windows --parallel "$(nproc)"
}

# Everything of the Windows run; prints how long each step took.
run_windows_tests() {
  local t0 t1 t2 t3 status=0
  t0=$(date +%s)
  install_missing_packages "${WINDOWS_PACKAGES[@]}" ||
    { windows_failed "the packages ${WINDOWS_PACKAGES[*]} could not be installed"; return; }
  tools/windows-deps.sh build-windows ||
    { windows_failed "libzip or FFTW3 could not be fetched from the Debian archive or built (tools/windows-deps.sh)"; return; }
  t1=$(date +%s)
  configure_and_build_windows || { echo "Windows cross build failed" >&2; return 1; }
  t2=$(date +%s)
  export WINEPREFIX="$PWD/build-windows/wine"
  # One Wine server for every test program instead of one start each.  Its services start
  # with the first program, which is not a test: started by a test they would keep that
  # test's output open, and ctest would wait for them.
  tools/wine-run.sh --prefix="$WINEPREFIX" cmd /c exit >/dev/null 2>&1 ||   # makes the prefix once
    { windows_failed "Wine does not start programs (prefix $WINEPREFIX)"; return; }
  WINEDEBUG=-all wineserver -p || true
  tools/wine-run.sh --prefix="$WINEPREFIX" cmd /c exit >/dev/null 2>&1 || true
  (cd build-windows && ctest --output-on-failure --parallel "$(nproc)") || status=$?
  WINEDEBUG=-all wineserver -k || true
  t3=$(date +%s)
  echo "Windows run: packages, libzip and FFTW3 $((t1 - t0)) s, cross build $((t2 - t1)) s, tests under Wine $((t3 - t2)) s"
  return "$status"
}
