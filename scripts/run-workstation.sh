#!/usr/bin/env bash
# Installs the packages, builds the workstation and starts it on the user's display
# (under xvfb-run when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target spirometer
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/spirometer "$@"
else
  exec xvfb-run -a ./build/app/spirometer "$@"
fi
