#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Packages already present are skipped, so a warm machine pays only for the dpkg query.
#   scripts/install-deps.sh [--layout-check]
# --layout-check: only what scripts/layout-check.sh needs beside the build (LibreOffice, the
# word processor it compares with, and poppler's pdftotext); neither the build nor the tests need them.
set -euo pipefail

if [ "${1:-}" = "--layout-check" ]; then
  packages=(libreoffice-writer-nogui poppler-utils)
else
  packages=(
    build-essential cmake ninja-build pkg-config git
    libssl-dev libspdlog-dev libfmt-dev libtinyxml-dev libjsoncpp-dev libcjson-dev
    zlib1g-dev libminizip-dev libpugixml-dev
    qtbase5-dev libqt5svg5-dev
    libcairo2-dev libpango1.0-dev libjpeg62-turbo-dev libgif-dev libqrencode-dev
    libcurl4-openssl-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-wqy-microhei fontconfig
    openssl unzip zip
    python3-docx python3-openpyxl python3-pil
    clang libclang-rt-14-dev lld
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"
