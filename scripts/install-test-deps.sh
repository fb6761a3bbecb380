#!/usr/bin/env bash
# Installs what the tests need beyond building and running (scripts/install-deps.sh) on
# Debian 12, as root; scripts/test.sh runs it first. With NORVAST_WINDOWS=0 the Windows build's
# packages (mingw-w64, wine, source entries, locales) are left out.
set -euo pipefail
. "$(dirname "$0")/debian-packages.sh"

packages=(
    xvfb xauth libxtst-dev x11-utils # the real-display test; xwininfo finds windows
    xdotool                          # clicks through the windows under Xvfb and wine
    locales                          # ko_KR.UTF-8 for the system code page tests
    clang libclang-rt-14-dev         # libFuzzer for the rich-text fuzz target
    clang-format                     # scripts/check-format.sh
    cloc                             # benchmark baseline
    desktop-file-utils appstream     # validate the installed menu entry and metainfo
    shared-mime-info bash-completion # the file types and the completions, tested installed
    zsh fish                         # syntax checks of the zsh and fish completions
    lintian dpkg-dev file man-db     # the Debian package: built, checked, installed
    git patch                        # --diff applied by both
    libreoffice-calc-nogui libreoffice-writer-nogui  # make Office documents, open them
    libreoffice-impress-nogui python3-uno            # converted and read their modules
)

install_missing 0 "${packages[@]}"
add_utf8_locale ko_KR

if [[ ${NORVAST_WINDOWS:-1} != 0 ]]; then
    "$(dirname "$0")/install-deps-windows.sh"
fi
