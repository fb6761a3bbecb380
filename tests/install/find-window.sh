#!/usr/bin/env bash
# Starts PROGRAM on the display in DISPLAY and waits up to 30 seconds for a window shown with
# the window class the menu entry names (NORVAST_WM_CLASS); then closes the program.
# Usage: find-window.sh PROGRAM [ARGS...]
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
    # The desktop matches a window to its menu entry by the window's class.
    window=$(xwininfo -root -tree | grep -F "(\"$NORVAST_WM_CLASS\" " | head -n 1 || true)
    if [[ -n $window ]] &&
        xwininfo -id "$(awk '{print $1}' <<<"$window")" | grep -q "Map State: IsViewable"; then
        echo "window found: $window"
        exit 0
    fi
    sleep 0.1
done
echo "no window of class \"$NORVAST_WM_CLASS\" shown within 30 seconds" >&2
exit 1
