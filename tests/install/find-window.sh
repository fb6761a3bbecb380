#!/usr/bin/env bash
# Starts PROGRAM on the display in DISPLAY and waits up to 30 seconds for its main window,
# "VB 6 Norvast" with the window class the menu entry names (NORVAST_WM_CLASS); then closes
# the program. Usage: find-window.sh PROGRAM [ARGS...]
set -euo pipefail
"$@" >"${TMPDIR:-/tmp}/norvast-window.$$.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -f "${TMPDIR:-/tmp}/norvast-window.$$.log"' EXIT

for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before it showed a window:" >&2
        cat "${TMPDIR:-/tmp}/norvast-window.$$.log" >&2
        exit 1
    fi
    window=$(xwininfo -root -tree | grep -F '"VB 6 Norvast"' || true)
    if [[ -n $window ]]; then
        if [[ $window != *"(\"$NORVAST_WM_CLASS\" "* ]]; then
            echo "the window's class is not \"$NORVAST_WM_CLASS\": $window" >&2
            exit 1
        fi
        echo "window found: $window"
        exit 0
    fi
    sleep 0.1
done
echo "no window \"VB 6 Norvast\" within 30 seconds" >&2
exit 1
