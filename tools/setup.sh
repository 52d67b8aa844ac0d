#!/usr/bin/env bash
# Installs the Debian packages Tarvex needs to build, test and run its demo.
# Quick when everything is already there: apt is only called for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcairo2-dev libpango1.0-dev libsdl2-dev zlib1g-dev libjpeg-dev libpng-dev libglib2.0-dev
  libsqlite3-dev libicu-dev libfontconfig-dev libfreetype-dev libcups2-dev
  fonts-arphic-uming fonts-wine fonts-liberation2 fonts-dejavu-core
  xvfb xauth libx11-dev poppler-utils xdotool xclip twm xfonts-base xfonts-75dpi
  libgif-dev python3-pil
  libxlsxwriter-dev libminizip-dev libpugixml-dev libfreexl-dev python3-openpyxl python3-xlwt
  libgsf-1-dev libdeflate-dev libxml2-dev doxygen
  python3-xlrd
  clang-16 libclang-rt-16-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "tarvex setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
