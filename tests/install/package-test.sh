#!/usr/bin/env bash
# The Debian package end to end: builds it with CPack from BUILD, checks it with lintian (no
# error), installs it with apt-get, checks the installed files where the desktop looks for
# them, runs the installed norvast-cli, starts the installed norvast on a virtual display and
# finds its window, and removes the package again. Needs root.
# Usage: package-test.sh BUILD MIMEPROBE
set -euo pipefail
build=$(cd "$1" && pwd)
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh"

if [[ $(id -u) != 0 ]]; then
    echo "package test skipped: installing a package needs root" >&2
    [[ -n ${CI:-} ]] && exit 1
    exit 77
fi

work=$(mktemp -d)
installed=
cleanup() {
    if [[ -n $installed ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove --purge -y \
            norvast >"$work/remove.log" 2>&1 || cat "$work/remove.log" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/package/norvast_*.deb)
echo "$(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

echo "== contents"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
while read -r file; do
    [[ -z $file || $file == \#* ]] && continue
    grep -qx "./usr/$file" <<<"$contents" || fail "the package lacks /usr/$file"
done <"$here/expected-files.txt"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libc6 fonts-nanum; do
    [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

# A machine that has the package installed keeps it: the test would replace it and remove it at
# the end. Its files are checked unpacked in a root of their own instead.
if dpkg-query -W -f='${Status}' norvast 2>/dev/null | grep -q "install ok installed"; then
    echo "== norvast $(dpkg-query -W -f='${Version}' norvast) is installed on this machine:" \
        "checking the package unpacked in a root of its own; installing it, opening a file" \
        "with it and removing it are skipped, as they would replace and then remove the" \
        "installed one"
    dpkg-deb -x "$deb" "$work/root"
    check_files "$work/root/usr"
    check_validators "$work/root/usr"
    check_mime_types_of "$work/root/usr" "$probe"
    check_cli "$work/root/usr/bin/norvast-cli"
    check_completion "$work/root/usr"
    ((failures == 0)) || { echo "package test: $failures failures" >&2; exit 1; }
    echo "package test: built, lintian clean, its files checked unpacked (installing skipped)"
    exit 0
fi

echo "== installing"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }

echo "== installed files"
check_files /usr
check_validators /usr
check_mime_types "$probe"   # the system's database, updated by shared-mime-info's trigger
check_cli /usr/bin/norvast-cli
check_completion /usr
[[ $(command -v norvast-cli) == /usr/bin/norvast-cli ]] || fail "norvast-cli is not on PATH"
# "Open With": the desktop database maps the file types to the menu entry.
grep -q "^text/x-vb6-module=.*$app_id.desktop" /usr/share/applications/mimeinfo.cache ||
    fail "mimeinfo.cache does not offer $app_id.desktop for text/x-vb6-module"
man -w norvast-cli >/dev/null 2>&1 || fail "man does not find norvast-cli"

echo "== the window on a virtual display, started as \"Open With\" starts it"
entry=/usr/share/applications/$app_id.desktop
NORVAST_WM_CLASS=$(sed -n 's/^StartupWMClass=//p' "$entry")
export NORVAST_WM_CLASS
mkdir "$work/open"
printf 'x = 1 '"'"' c\r\n' >"$work/open/m.bas"
# The entry's command line with %f replaced by the file, as the desktop runs it.
read -r -a open_with <<<"$(sed -n 's/^Exec=//p' "$entry")"
open_with=("${open_with[@]/\%f/$work/open/m.bas}")
[[ $(command -v "${open_with[0]}") == /usr/bin/norvast ]] || fail "Exec does not run /usr/bin/norvast"
"$here/../app/run-xvfb-test.sh" "$here/find-window.sh" "${open_with[@]}" ||
    fail "the installed norvast showed no window"
# Loading a file makes its backup folder: the window loaded the file it was given.
[[ -d $work/open/backup ]] || fail "norvast ${open_with[*]:1} did not load the file"

echo "== removing"
installed=
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 remove --purge -y norvast \
    >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt-get remove"; }
for file in /usr/bin/norvast /usr/bin/norvast-cli /usr/share/applications/$app_id.desktop; do
    [[ ! -e $file ]] || fail "$file is left after removal"
done
[[ $("$probe" /nonexistent/m.bas) != text/x-vb6-module ]] ||
    fail "the file types are left in the MIME database after removal"

((failures == 0)) || { echo "package test: $failures failures" >&2; exit 1; }
echo "package test: built, lintian clean, installed, run, found on the desktop, removed"
