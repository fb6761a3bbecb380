#!/usr/bin/env bash
# The Windows window from the folder the zip unpacks to, started under wine on the X display in
# DISPLAY, with nothing of the build machine on its PATH: passes when a window titled
# "VB 6.0 Norvast" is shown, and leaves a screenshot of the screen.
# Usage: window-under-wine.sh FOLDER SCREENSHOT_TOOL SCREENSHOT.png
# Exits 77 (skipped) when FOLDER holds no norvast.exe: `scripts/build-windows.sh --window`
# makes it, which takes long and is not part of every run.
set -euo pipefail
folder=$1 screenshot_tool=$2 screenshot=$3

if [[ ! -f $folder/norvast.exe ]]; then
    echo "no Windows window build in $folder (scripts/build-windows.sh --window)"
    exit 77
fi

export WINEPREFIX=${NORVAST_WINDOWS_CACHE:-/var/cache/norvast/windows}/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset WINEPATH
mkdir -p "$WINEPREFIX" "$(dirname "$screenshot")"
log=$(mktemp)
(cd "$folder" && QT_QPA_PLATFORM= exec wine ./norvast.exe) >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

# A new wine prefix is made on the first start, which takes a while.
for _ in $(seq 1 1200); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "norvast.exe ended before it showed its window:" >&2
        cat "$log" >&2
        exit 1
    fi
    window=$(xwininfo -root -tree | grep -F '"VB 6.0 Norvast"' | head -n 1 || true)
    if [[ -n $window ]] &&
        xwininfo -id "$(awk '{print $1}' <<<"$window")" | grep -q "Map State: IsViewable"; then
        echo "window shown: $window"
        sleep 2  # let it paint
        QT_QPA_PLATFORM=xcb "$screenshot_tool" "$screenshot"
        echo "screenshot: $screenshot"
        exit 0
    fi
    sleep 0.1
done
echo "no window \"VB 6.0 Norvast\" within 120 seconds" >&2
cat "$log" >&2
exit 1
