#!/usr/bin/env bash
# Installs what building and running Norvast need on Debian 12 (run as root). What only the
# tests, benchmarks and the Windows build need, scripts/test.sh installs itself
# (scripts/install-test-deps.sh).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libgtest-dev googletest          # the build includes the tests
    fonts-nanum                      # Hangul glyphs for the Korean captions
    libuchardet-dev                  # the window's hint at a file's likely code page
    libzip-dev                       # Office Open XML documents (zip) with VBA projects
    qt6-translations-l10n            # Qt's own texts (dialogs, menus) in the system's language
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
