#!/usr/bin/env bash
# Installs what the Windows build and its tests under wine need on Debian 12 (run as root):
# mingw-w64, wine, NSIS, Debian's source entries (Qt for Windows is built from the qt6-base source
# package) and the locales whose code pages the tests start wine in.
set -euo pipefail
. "$(dirname "$0")/debian-packages.sh"

packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-tools   # the cross compiler (posix threads)
    wine wine64                                  # runs the Windows tests
    dpkg-dev xz-utils perl                       # apt-get source unpacks; Qt's syncqt
    locales                                      # wine takes the ANSI code page from LANG
    nsis osslsigncode                            # the installer; signing when a key is given
    icoutils openssl                             # read resources back; a test certificate
)
locales=(ko_KR ja_JP zh_CN zh_TW)

# Source entries beside the machine's own binary entries for Debian (the same mirror).
source_list=/etc/apt/sources.list.d/norvast-debian-src.sources
has_sources() {
    grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_sources() {
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$source_list"
    elif [[ -f /etc/apt/sources.list ]]; then
        sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list >"${source_list%.sources}.list"
    else
        echo "install-deps-windows: no Debian entries to add source entries beside" >&2
        exit 1
    fi
}

added_sources=0
if ! has_sources; then
    add_sources
    added_sources=1
fi
install_missing "$added_sources" "${packages[@]}"

# A locale that glibc does not have makes wine fall back to code page 1252.
for name in "${locales[@]}"; do
    add_utf8_locale "$name"
done
