#!/usr/bin/env bash
# Installs every Debian package the workstation, its tests, its fuzz targets and its screenshots need.
# Safe to run again: it only calls apt-get when a package is missing, through sudo unless run as root.
set -euo pipefail

packages=(
  cmake g++ pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev
  libhidapi-dev libjpeg62-turbo-dev libucl-dev libalglib-dev libmuparser-dev nettle-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-crosextra-carlito fonts-liberation2
  xvfb xauth twm xfonts-base x11-apps imagemagick xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "sudo is not installed: as root, run  apt-get install ${missing[*]}  and start this again." >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
