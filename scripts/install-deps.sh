#!/usr/bin/env bash
# Installs what building and running Norvast need on Debian 12 (run as root). What only the
# tests, benchmarks and the Windows build need, scripts/test.sh installs itself
# (scripts/install-test-deps.sh).
set -euo pipefail
. "$(dirname "$0")/debian-packages.sh"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libgtest-dev googletest          # the build includes the tests
    fonts-nanum                      # Hangul glyphs for the Korean captions
    libuchardet-dev                  # the window's hint at a file's likely code page
    libzip-dev                       # Office Open XML documents (zip) with VBA projects
    qt6-translations-l10n            # Qt's own texts (dialogs, menus) in the system's language
)

install_missing 0 "${packages[@]}"
