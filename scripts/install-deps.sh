#!/usr/bin/env bash
# Installs the Debian packages one purpose needs:
#   bash scripts/install-deps.sh run    building, running, picturing, installing and packaging the workstation
#                                       (the README's run command and what its first sections run next)
#   bash scripts/install-deps.sh test   that, and what the tests, fuzz targets, screenshots, manual pages and
#                                       the Debian package need (the test command; the default)
# Safe to run again: it only calls apt-get when a package is missing, through sudo unless run as root.
set -euo pipefail

# Building and running: compiler, CMake, the libraries, the report's fonts, a virtual display for a
# machine without one with what takes a picture of it (scripts/screenshot.sh: twm, its fonts, ImageMagick),
# what makes the Debian package (dpkg-shlibdeps of dpkg-dev, file), and ccache and Ninja, through which the
# run command builds as the test command does, so that the test command reuses its compilations.
run_packages=(
  cmake g++ pkg-config ccache ninja-build
  qt6-base-dev qt6-svg-dev
  libhidapi-dev libjpeg62-turbo-dev libucl-dev libalglib-dev libmuparser-dev nettle-dev libfmt-dev
  fonts-dejavu-core fonts-crosextra-carlito fonts-liberation2
  xvfb xauth twm xfonts-base imagemagick
  dpkg-dev file
)
# Testing: the test and benchmark libraries, clang with its sanitizer runtime and libFuzzer, the screenshot
# tools, the checkers of the installed tree and the Debian package (lintian), an independent spreadsheet
# reader (python3-xlrd) that reads the exported sheets back, and strace, which kills the results file's
# writing at each of its steps.
test_packages=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  x11-apps xdotool
  desktop-file-utils appstream man-db bsdextrautils lintian python3-xlrd strace
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/install-deps.sh [run|test]" >&2; exit 2 ;;
esac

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
