#!/usr/bin/env bash
# The Windows installer under wine, in a new prefix of a Korean system (code page 949), on the X
# display in DISPLAY, as a user would meet it: a silent install for the current user that puts
# norvast-cli on PATH; every file, the Start menu entry, "Open with" and the Apps & features
# entry in place, and the other programs' registry values as they were; the installed
# norvast-cli converting a folder and the installed window converting and saving a module
# named on its command line; an upgrade over it; a silent uninstall that leaves exactly what
# was there before (the user's own files in the program's folder too); and a refusal on an
# older Windows that installs nothing.
# Usage: installer-under-wine.sh WINDOWS_BUILD_DIR SCREENSHOT_TOOL LAYOUT_CHECK SCREENSHOT.png
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=$1 screenshot_tool=$2 layout_check=$3 screenshot=$4

installer=$(find "$build_dir" -maxdepth 1 -name 'norvast-*-setup.exe' | head -1)
dist=$build_dir/norvast-windows
if [[ -z $installer || ! -f $dist/norvast.exe ]]; then
    echo "no installer in $build_dir (scripts/build-windows.sh)" >&2
    # scripts/test.sh builds it before this runs; elsewhere it may not be there yet.
    [[ -n ${NORVAST_REQUIRE_WINDOWS_BUILD:-} ]] && exit 1
    exit 77
fi

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LANG=ko_KR.UTF-8
unset WINEPATH
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "installer-under-wine: $*" >&2
    exit 1
}
step() { echo "--- $*"; }

step "a new prefix, as Windows 10"
wineboot --init >"$work/wineboot.log" 2>&1
wineserver -w
wine winecfg -v win10 >/dev/null 2>&1  # this wine's new prefixes say Windows 7
wineserver -w
drive_c=$WINEPREFIX/drive_c
user_folder=$(cd "$drive_c/users" && find . -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
user_folder=$drive_c/users/${user_folder#./}
instdir=$user_folder/AppData/Local/Programs/Norvast
instdir_windows='C:\users\'"$(basename "$user_folder")"'\AppData\Local\Programs\Norvast'
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/VB 6 Norvast.lnk"

# Another program's hold on .bas (its default and its own "Open with" entry), a value of its own
# beside .ctl, and a PATH of the user's own: they must be as they were after the uninstall.
reg() { wine reg "$@" >/dev/null 2>&1; }
reg add 'HKCU\Software\Classes\.bas' /ve /d OtherEditor.Module /f
reg add 'HKCU\Software\Classes\.bas\OpenWithProgids' /v OtherEditor.Module /d "" /f
reg add 'HKCU\Software\Classes\.ctl' /v OtherEditorSetting /d kept /f
reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\Tools;%USERPROFILE%\bin' /f
wineserver -w

# What the uninstall must leave as it found it: the keys the installer writes to, and the
# files of the user's part of the prefix (without wine's own churn).
registry_keys=('HKCU\Software\Classes' 'HKCU\Environment'
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
    'HKLM\Software\Classes\.bas' 'HKLM\Software\Classes\Norvast.VBSource'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvast'
    'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment')
snapshot() {
    local key
    for key in "${registry_keys[@]}"; do
        echo "[$key]"
        # (wine's reg writes "no such key" to standard output)
        wine reg query "$key" /s 2>/dev/null | tr -d '\r' | LC_ALL=C grep -av -e '^$' -e '^reg: ' || true
    done
    (cd "$drive_c" && find users 'Program Files' -path '*/Temp' -prune -o -print | LC_ALL=C sort)
}
snapshot >"$work/before"
query() {  # KEY VALUE: the value's data (VALUE "" for the key's default), empty when not there
    local which=(/v "$2")
    [[ -z $2 ]] && which=(/ve)
    # Its bytes in the system's code page (the default value's name is Korean).
    wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
        LC_ALL=C sed -n 's/^.*    REG_[A-Z_]*    //p'
}
expect_value() {  # KEY VALUE DATA
    local got
    got=$(query "$1" "$2")
    [[ $got == "$3" ]] || fail "$1 $2 is \"$got\", not \"$3\""
}

step "silent install, for the current user, with norvast-cli on PATH"
wine "$installer" /S /PATH=yes || fail "the installer failed ($?)"
wineserver -w
[[ -d $instdir ]] || fail "nothing installed in $instdir"
(cd "$dist" && find . -type f) | while IFS= read -r file; do
    cmp -s "$dist/$file" "$instdir/$file" || fail "$file is not installed as built"
done
[[ -f $instdir/uninstall.exe ]] || fail "no uninstaller"
[[ -f $shortcut ]] || fail "no Start menu entry \"VB 6 Norvast\""
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvast'
version=$(basename "$installer" | sed 's/^norvast-\(.*\)-setup\.exe$/\1/')
expect_value "$uninstall_key" DisplayName "VB 6 Norvast"
expect_value "$uninstall_key" DisplayVersion "$version"
expect_value "$uninstall_key" Publisher "The Norvast developers"
expect_value "$uninstall_key" DisplayIcon "$instdir_windows\\norvast.exe,0"
expect_value "$uninstall_key" InstallLocation "$instdir_windows"
expect_value "$uninstall_key" QuietUninstallString "\"$instdir_windows\\uninstall.exe\" /S"
size=$(query "$uninstall_key" EstimatedSize)
(((size) > 1000)) || fail "EstimatedSize is \"$size\""
for type in .bas .frm .cls .ctl .pag .dob; do
    wine reg query "HKCU\\Software\\Classes\\$type\\OpenWithProgids" /v Norvast.VBSource \
        >/dev/null 2>&1 || fail "$type does not offer the window in \"Open with\""
done
expect_value 'HKCU\Software\Classes\.bas' "" OtherEditor.Module
expect_value 'HKCU\Software\Classes\Norvast.VBSource\shell\open\command' "" \
    "\"$instdir_windows\\norvast.exe\" \"%1\""
expect_value 'HKCU\Environment' Path "C:\\Tools;%USERPROFILE%\\bin;$instdir_windows"

step "what Explorer and inventory tools read from the programs and the installer"
for program in norvast.exe:"VB 6 Norvast" norvast-cli.exe:"VB 6 Norvast command line" \
    "$(basename "$installer")":"VB 6 Norvast installer"; do
    file=${program%%:*}
    path=$instdir/$file
    [[ $file == norvast-*-setup.exe ]] && path=$installer
    "$here/version-resources.sh" "$path" "ProductName=VB 6 Norvast" "ProductVersion=$version" \
        "CompanyName=The Norvast developers" "FileDescription=${program#*:}" \
        "OriginalFilename=$file" "manifest=<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"
done

step "the installed norvast-cli converts a folder, on its own DLLs only"
project=$work/project
mkdir -p "$project/lib"
to949() { printf "$1" | iconv -f UTF-8 -t CP949; }
to949 'Attribute VB_Name = "modMain"\r\nx = 1 '"' 설정"'\r\n' >"$project/modMain.bas"
to949 'Attribute VB_Name = "modUtil"\r\ns = "it'"'"'s" '"' 문자열"'\r\n' >"$project/lib/modUtil.bas"
cp -r "$project" "$work/original"
(cd "$project" && wine "$instdir/norvast-cli.exe" --in-place . >"$work/cli.log" 2>&1) ||
    fail "norvast-cli --in-place failed: $(cat "$work/cli.log")"
to949 'Attribute VB_Name = "modMain"\r\nx = 1 \r\n' | cmp -s - "$project/modMain.bas" ||
    fail "modMain.bas is not its converted text"
to949 'Attribute VB_Name = "modUtil"\r\ns = "it'"'"'s" \r\n' | cmp -s - "$project/lib/modUtil.bas" ||
    fail "lib/modUtil.bas is not its converted text"
cmp -s "$work/original/lib/modUtil.bas" "$project/lib/backup/modUtil.bas" ||
    fail "the original of lib/modUtil.bas is not in lib/backup"

step "the installed window converts and saves a module named on its command line"
"$here/window-under-wine.sh" "$instdir" "$screenshot_tool" "$layout_check" "$screenshot"

step "an upgrade over the installed version keeps it whole and PATH as it was"
wine "$installer" /S || fail "the upgrade failed ($?)"
wineserver -w
[[ -f $instdir/norvast.exe && -f $instdir/uninstall.exe ]] || fail "the upgrade left no program"
expect_value 'HKCU\Environment' Path "C:\\Tools;%USERPROFILE%\\bin;$instdir_windows"

step "silent uninstall, by the command Apps & features gives scripts"
uninstall() {
    local quiet
    quiet=$(query "$uninstall_key" QuietUninstallString)
    [[ $quiet =~ ^\"([^\"]+)\"\ /S$ ]] || fail "QuietUninstallString \"$quiet\" is not \"PROGRAM\" /S"
    wine "${BASH_REMATCH[1]}" /S || fail "the uninstaller failed ($?)"
    wineserver -w  # the uninstaller goes on in a copy of itself
}
uninstall
snapshot >"$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstall left the prefix changed (above)"

step "a user's own files in the program's folder stay through an upgrade and the uninstall"
wine "$installer" /S || fail "the installer failed ($?)"
wineserver -w
mkdir -p "$instdir/backup"
echo "the user's own" >"$instdir/backup/Mine.bas"
wine "$installer" /S || fail "the upgrade failed ($?)"
wineserver -w
[[ -f $instdir/backup/Mine.bas ]] || fail "the upgrade removed the user's backup folder"
uninstall
left=$(cd "$instdir" && find . | LC_ALL=C sort | tr '\n' ' ')
[[ $left == ". ./backup ./backup/Mine.bas " ]] || fail "the uninstall left \"$left\" in the program's folder"
# The user's files kept it, and so the Programs folder the install made above it.
rm -r "$instdir"
rmdir "$(dirname "$instdir")"

step "for all users, as administrator: into Program Files and the machine's keys, and out again"
wine "$installer" /S /ALLUSERS /PATH=yes || fail "the all-users install failed ($?)"
wineserver -w
all_users_dir=$drive_c/Program\ Files/Norvast
all_users_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvast'
[[ -f $all_users_dir/norvast.exe ]] || fail "nothing installed in $all_users_dir"
[[ ! -e $instdir ]] || fail "the all-users install went into the user's folder"
expect_value "$all_users_key" InstallLocation 'C:\Program Files\Norvast'
wine reg query 'HKLM\Software\Classes\.bas\OpenWithProgids' /v Norvast.VBSource >/dev/null 2>&1 ||
    fail "the all-users install does not offer the window for .bas"
[[ $(query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' Path) == *';C:\Program Files\Norvast' ]] ||
    fail "the all-users install did not add its folder to the system's PATH"
uninstall_key=$all_users_key uninstall
snapshot >"$work/after-all-users"
diff -u "$work/before" "$work/after-all-users" || fail "the all-users uninstall left the prefix changed (above)"

step "an older Windows is refused, and nothing installed"
wine winecfg -v win81 >/dev/null 2>&1
wineserver -w
status=0
wine "$installer" /S || status=$?
wineserver -w
# ERROR_OLD_WIN_VERSION, 1150, as wine passes it on: its lowest 8 bits.
((status == 1150 % 256)) || fail "on Windows 8.1 the installer ended with $status, not 1150"
[[ ! -e $instdir ]] || fail "on Windows 8.1 the installer installed"
echo "installer-under-wine: installed, used, upgraded, uninstalled and refused as expected"
