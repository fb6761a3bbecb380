#!/usr/bin/env bash
# Installs everything Norvast needs to build, run and test on Debian 12 (run as root).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libgtest-dev googletest
    fonts-nanum                      # Hangul glyphs for the Korean captions
    libuchardet-dev                  # the window's hint at a file's likely code page
    qt6-translations-l10n            # Qt's own texts (dialogs, menus) in the system's language
    xvfb xauth libxtst-dev           # the real-display test
    clang libclang-rt-14-dev         # libFuzzer for the rich-text fuzz target
    clang-format
    cloc                             # benchmark baseline
    desktop-file-utils appstream     # validate the installed menu entry and metainfo
    shared-mime-info bash-completion # the file types and the completion, tested installed
    lintian dpkg-dev file man-db     # the Debian package: built, checked, installed
    x11-utils                        # xwininfo finds the installed window
    xdotool                          # clicks through the Windows window under wine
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

# The Windows build and its tests under wine, which the test command runs too.
"$(dirname "$0")/install-deps-windows.sh"
