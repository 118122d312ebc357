#!/usr/bin/env bash
# Installs the packages the workstation needs (through sudo when needed), builds the program alone in
# Release in build-release/ (no tests, no benchmarks: GoogleTest and Google Benchmark are not needed) and
# starts it as the user who typed the command, with that user's data folder. With no spirometer plugged in
# and SPIROMETER_SIMULATOR unset, it starts with the simulated spirometer spiro100. Without a display it runs
# under a virtual one. The first build compiles the program's own files in batches of 16 (one compilation
# parses the Qt and standard headers once for 16 files) and goes through ccache when it is installed, so
# that a later build after a change or a fresh clone recompiles little.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run

if [ "$(id -u)" -eq 0 ]; then
  echo "warning: running as root: the patient files the program writes will belong to root." >&2
  echo "         Run this script from your own account; it uses sudo only to install packages." >&2
fi

# The same compiler settings as the test command's build in build/ (scripts/test-all.sh): the same cache
# folder and ccache modes, the same launchers and generator, so that the test command finds this build's
# compilations of the program's files in the cache instead of compiling them again.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# A build folder made earlier by another generator keeps its own.
generator=()
command -v ninja >/dev/null && [ ! -f build-release/CMakeCache.txt ] && generator=(-G Ninja)
# -O2, as the tests run (CMake's Release default is -O3, slower to compile and never tested).
cmake -S . -B build-release "${generator[@]}" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DSPIRO_BUILD_TESTS=OFF -DSPIRO_BUILD_BENCH=OFF -DSPIRO_UNITY_BATCH=16 "${launcher[@]}"
cmake --build build-release -j"$(nproc)" --target spirometer

# With nothing plugged in the program would wait for a spirometer: it starts with the simulated one instead.
# A plugged-in spirometer, or SPIROMETER_SIMULATOR set by the user (empty: the real devices only), is left
# as it is.
if [ -z "${SPIROMETER_SIMULATOR+set}" ] && ! bash scripts/spirometer-attached.sh; then
  export SPIROMETER_SIMULATOR=spiro100
  echo "No spirometer plugged in: the workstation starts with the simulated spirometer spiro100" \
    "(SPIROMETER_SIMULATOR=spiro100; SPIROMETER_SIMULATOR= for the real devices only)." >&2
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-release/app/spirometer "$@"
else
  echo "No display: the workstation starts on a virtual display (xvfb-run), where it cannot be seen." >&2
  echo "To look at it, run this from a desktop session, or take a picture of a second copy of it" >&2
  echo "(on a virtual display of its own, with an empty data folder) from another terminal with" >&2
  echo "  bash scripts/screenshot.sh shot.png" >&2
  echo "Stop it with Ctrl+C." >&2
  exec xvfb-run -a ./build-release/app/spirometer "$@"
fi
