#!/usr/bin/env bash
# Installs the Debian packages Tolvane builds, runs and tests with. Safe to run again: packages
# already present are left alone, and apt is asked only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libstb-dev libvorbis-dev nlohmann-json3-dev libpolyclipping-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core python3
  # The formatting check, and a compiler cache that clones of one machine share.
  clang-format ccache
  # The fuzz targets: clang with its libFuzzer and sanitizer runtimes (only recommended by clang).
  clang libclang-rt-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
