#!/bin/sh
# Builds the rich-text reader's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in its own build folder and runs it.
#
#   fuzz/run.sh [SECONDS] [extra libFuzzer options...]
#
# SECONDS defaults to 60. New inputs go to the work corpus in the build folder; the seeds in
# fuzz/corpus/rtf stay as committed. A crash leaves its input in the build folder
# (crash-*, leak-*, timeout-*); add it to the tests before fixing it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${NORVAST_FUZZ_BUILD:-"$root/build-fuzz"}
seconds=${1:-60}
[ $# -gt 0 ] && shift

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVAST_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" --target rtfreader_fuzz -j2

work="$build/corpus-rtf"
mkdir -p "$work"
cd "$build"
exec ./fuzz/rtfreader_fuzz "$work" "$here/corpus/rtf" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$@"
