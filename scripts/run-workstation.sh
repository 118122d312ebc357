#!/usr/bin/env bash
# Installs the packages the workstation needs (through sudo when needed), builds the program alone in
# Release in build-release/ (no tests, no benchmarks: GoogleTest and Google Benchmark are not needed) and
# starts it as the user who typed the command, with that user's data folder. Without a display it runs
# under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run

if [ "$(id -u)" -eq 0 ]; then
  echo "warning: running as root: the patient files the program writes will belong to root." >&2
  echo "         Run this script from your own account; it uses sudo only to install packages." >&2
fi

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DSPIRO_BUILD_TESTS=OFF -DSPIRO_BUILD_BENCH=OFF
cmake --build build-release -j"$(nproc)" --target spirometer
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-release/app/spirometer "$@"
else
  echo "No display: the workstation starts on a virtual display (xvfb-run), where it cannot be seen." >&2
  echo "To look at it, run this from a desktop session, or take a picture of it with" >&2
  echo "  bash scripts/screenshot.sh shot.png" >&2
  echo "Stop it with Ctrl+C." >&2
  exec xvfb-run -a ./build-release/app/spirometer "$@"
fi
