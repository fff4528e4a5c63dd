#!/usr/bin/env bash
# Installs every system package Kinhaven needs to build, run and test, skipping what is present.
# The one place the package list lives. Run as root or with sudo available.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-pdf-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev
  nlohmann-json3-dev libzip-dev zip unzip libsodium-dev libpam0g-dev libpam-wrapper minisign
  librsvg2-dev libcairo2-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev libmimalloc-dev libzstd-dev
  clang-format xvfb xauth poppler-utils qpdf fonts-dejavu-core
  fonts-liberation2 fonts-droid-fallback
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
