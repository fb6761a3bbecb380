#!/usr/bin/env bash
# Every figure of the benchmarks in one run: the command line's rows (bench/cli-figures.sh)
# and the window's run against its pacing floor (bench/window-figures.sh). Asserts nothing.
#
#   bench/figures.sh [BUILD_FOLDER [RUNS [LARGE]]]      (defaults: build, 5, 65534)
#
# LARGE is the line count of the window's long run (about 330 s each on two platforms);
# LARGE=0 leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-5}
large=${3:-65534}

echo "== command line"
"$here/cli-figures.sh" "$build" "$runs"
echo
echo "== window"
"$here/window-figures.sh" "$build" "$runs" "$large"
