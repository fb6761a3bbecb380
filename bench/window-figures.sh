#!/usr/bin/env bash
# The window's conversion run against its pacing floor of 5 ms per line, with the window shown
# and exposed: on the headless platform (offscreen) and on a real X display (Xvfb, started as
# the real-display test starts it). Asserts nothing.
#
#   bench/window-figures.sh [BUILD_FOLDER [RUNS [LARGE]]]      (defaults: build, 5, 65534)
#
# First the window from its start to a 65,534-line module loaded and painted, against a bare
# QPlainTextEdit with the same text (medians of RUNS alternate runs). The 2,000-line run is
# timed RUNS times, alternately with 2,000 bare pauses of 5 ms, and
# medians are printed. The LARGE-line run (65,534 lines hold about 330 s of pacing) is timed
# once per platform; LARGE=0 leaves it out.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
large=${3:-65534}
benchmark=$build/bench/norvast-window-benchmark
[[ -x $benchmark ]] || { echo "missing $benchmark: build it first" >&2; exit 2; }
xvfb=$here/../tests/app/run-xvfb-test.sh

load() { echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"; }

on_offscreen() { QT_QPA_PLATFORM=offscreen "$benchmark" "$@"; }
on_xvfb() {
    local status=0
    "$xvfb" "$benchmark" "$@" || status=$?
    if ((status == 77)); then
        echo "real display: skipped (no Xvfb)"
    elif ((status != 0)); then
        return "$status"
    fi
}

for platform in on_offscreen on_xvfb; do
    load
    "$platform" --load 65534 "$runs"
    load
    "$platform" 2000 "$runs"
    if ((large > 0)); then
        load
        "$platform" "$large" 1
    fi
done
load
