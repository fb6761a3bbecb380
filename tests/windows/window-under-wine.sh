#!/usr/bin/env bash
# The Windows window from the folder the zip unpacks to, started under wine on the X display in
# DISPLAY, with nothing of the build machine on its PATH, on a Korean system (code page 949)
# and a module named on its command line. Passes when the window "VB 6.0 Norvast" is shown
# and, clicked through with xdotool, converts the module and saves it: the converted text over
# the module, the original byte for byte in backup\. Leaves a screenshot of the window with the
# converted views, whose layout LAYOUT_CHECK compares with what the user should see: the
# changed rows marked at the same heights in both views.
# Usage: window-under-wine.sh FOLDER SCREENSHOT_TOOL LAYOUT_CHECK SCREENSHOT.png
# Exits 77 (skipped) when FOLDER holds no norvast.exe, unless NORVAST_REQUIRE_WINDOWS_BUILD is
# set: scripts/build-windows.sh makes it, which scripts/test.sh runs first.
set -euo pipefail
folder=$1 screenshot_tool=$2 layout_check=$3 screenshot=$4

if [[ ! -f $folder/norvast.exe ]]; then
    echo "no Windows window build in $folder (scripts/build-windows.sh)" >&2
    [[ -n ${NORVAST_REQUIRE_WINDOWS_BUILD:-} ]] && exit 1
    exit 77
fi
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/install-test-deps.sh)" >&2; exit 1; }
# The zip carries the licence and the notices of the Qt and runtime DLLs it bundles.
for notice in LICENSE THIRD-PARTY-NOTICES; do
    [[ -s $folder/$notice ]] || { echo "$folder lacks $notice" >&2; exit 1; }
done

export WINEPREFIX=${WINEPREFIX:-${NORVAST_WINDOWS_CACHE:-/var/cache/norvast/windows}/wineprefix}
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset WINEPATH
mkdir -p "$WINEPREFIX" "$(dirname "$screenshot")"
work=$(mktemp -d)
log=$work/wine.log
pid=
trap '[[ -n $pid ]] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }; rm -rf "$work"' EXIT

# A module in code page 949: a comment continued onto the next line, a string holding an
# apostrophe, comments after code.
mkdir "$work/project"
module=$work/project/Module1.bas
to949() { printf "$1" | iconv -f UTF-8 -t CP949; }
to949 'Attribute VB_Name = "Module1"\r\n'"' 모듈 설명 _\r\n"'   계속되는 주석\r\nPrivate Sub Form_Load()\r\n    s = "it'"'"'s" '"' 문자열 뒤 주석\r\n"'    x = 1 '"' 초기화\r\n"'End Sub\r\n' >"$module"
cp "$module" "$work/original.bas"
to949 'Attribute VB_Name = "Module1"\r\n\r\n\r\nPrivate Sub Form_Load()\r\n    s = "it'"'"'s" \r\n    x = 1 \r\nEnd Sub\r\n' >"$work/expected.bas"

# wine takes the system's ANSI code page from LANG.
(cd "$folder" && LANG=ko_KR.UTF-8 QT_QPA_PLATFORM= exec wine ./norvast.exe "$(winepath -w "$module")") >"$log" 2>&1 &
pid=$!

fail() {
    echo "$1" >&2
    cat "$log" >&2
    exit 1
}

# A new wine prefix is made on the first start, which takes a while.
window=
for _ in $(seq 1 1200); do
    kill -0 "$pid" 2>/dev/null || fail "norvast.exe ended before it showed its window:"
    line=$(xwininfo -root -tree | grep -F '"VB 6.0 Norvast"' | head -n 1 || true)
    id=$(awk '{print $1}' <<<"$line")
    if [[ -n $id ]] && xwininfo -id "$id" | grep -q "Map State: IsViewable"; then
        window=$id
        echo "window shown: $line"
        break
    fi
    sleep 0.1
done
[[ -n $window ]] || fail "no window \"VB 6.0 Norvast\" within 120 seconds"
sleep 2  # let it load and paint

# The buttons' centres in the window, as the form lays them out.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click 381 89  # "주석 삭제하기"
sleep 2       # 7 lines of 5 ms, and the paint
QT_QPA_PLATFORM=xcb "$screenshot_tool" "$screenshot" "$window"
echo "screenshot: $screenshot"
# Two bands: the comment continued onto line 3, and the two lines with comments after code.
QT_QPA_PLATFORM=offscreen "$layout_check" "$screenshot" 2 || fail "the views are not as expected"
click 689 89  # "변환파일 저장"
for _ in $(seq 1 100); do
    [[ -f $work/project/backup/Module1.bas ]] && cmp -s "$module" "$work/expected.bas" && break
    sleep 0.1
done
cmp "$work/project/backup/Module1.bas" "$work/original.bas" || fail "the backup is not the original"
cmp "$module" "$work/expected.bas" || fail "the module is not its converted text"
echo "converted and saved: Module1.bas and backup\\Module1.bas as expected"
