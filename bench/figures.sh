#!/usr/bin/env bash
# Every figure of the benchmarks in one run: the command line's rows (bench/tree-figures.sh,
# bench/cli-figures.sh) and the window's load against a bare text view and its run against its
# pacing floor (bench/window-figures.sh), each with the machine's load. Asserts nothing.
#
#   bench/figures.sh [BUILD_FOLDER [RUNS [LARGE]]]      (defaults: build, 5, 65534)
#
# NORVAST_BASELINE_CLI=PATH also times the tree's rows against another build's norvast-cli.
# LARGE is the line count of the window's long run (about 330 s each on two platforms);
# LARGE=0 leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
runs=${2:-5}
large=${3:-65534}

echo "== command line, a tree shaped like real projects"
"$here/tree-figures.sh" "$build" "$runs" 4800 "${NORVAST_BASELINE_CLI:-}"
echo
echo "== command line, generated modules"
"$here/cli-figures.sh" "$build" "$runs"
echo
echo "== window"
"$here/window-figures.sh" "$build" "$runs" "$large"
