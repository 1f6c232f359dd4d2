#!/usr/bin/env bash
# Installs what scripts/layout-check.sh alone needs (LibreOffice and pdftotext).
exec bash "$(dirname "$0")/install-deps.sh" --layout-check
