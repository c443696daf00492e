#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Trelmo need.
# Runs as root; does nothing when every package is already there.
#   scripts/setup.sh               build, run and test
#   scripts/setup.sh --run         only what building and running the panel and the simulator
#                                  needs (scripts/run.sh)
#   scripts/setup.sh --packaging   also what the package check needs (scripts/check-package.sh)
#   scripts/setup.sh --windows     also the Windows cross-check (scripts/check-windows-core.sh)
set -euo pipefail

# Building and running the panel, its trend window and the simulator, on a display or on Xvfb
# with a screenshot.
run=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev qt6-qpa-plugins libgl-dev
  fonts-noto-cjk
  xvfb xauth x11-apps x11-utils xdotool imagemagick
  libmosquitto-dev
  libfontconfig-dev
  locales
  qt6-translations-l10n
  ccache
)
# The tests, benchmarks and checks on top.
testing=(
  libgtest-dev libgmock-dev
  clang-14 libclang-rt-14-dev
  libxcb1-dev
  qt6-base-private-dev
  mosquitto mosquitto-clients openssl jq
  man-db groff-base python3
  clang-format clang-tidy
)
packaging=(dpkg-dev devscripts file lintian desktop-file-utils appstream man-db systemd)
windows=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine64)

packages=("${run[@]}")
[[ " $* " == *" --run "* ]] || packages+=("${testing[@]}")
for group in "$@"; do
  case "$group" in
    --run) ;;
    --packaging) packages+=("${packaging[@]}") ;;
    --windows) packages+=("${windows[@]}") ;;
    *) echo "setup: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
