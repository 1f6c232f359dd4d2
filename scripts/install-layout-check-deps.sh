#!/usr/bin/env bash
# Installs what scripts/layout-check.sh alone needs: LibreOffice (the word
# processor it compares with) and poppler's pdftotext. Neither the build nor
# the tests need them.
set -euo pipefail
packages=(libreoffice-writer-nogui poppler-utils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]} == 0)) && { echo "install-layout-check-deps: present"; exit 0; }
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-layout-check-deps: done"
