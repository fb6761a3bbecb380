#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own: starts Xvfb on the first free display
# number, runs the program there on Qt's xcb platform, and stops Xvfb again however the program
# ends. Usage: run-xvfb-test.sh PROGRAM [ARGS...]
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed (scripts/install-test-deps.sh installs it)" >&2
    # CI installs it, so there its absence is a failure, not a skip.
    [[ -n ${CI:-} ]] && exit 1
    exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients, so
# parallel runs never race for a number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!

for _ in $(seq 1 100); do
    [[ -s $work/display ]] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not report a display within 10 seconds" >&2
    exit 1
fi

export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
"$@"
