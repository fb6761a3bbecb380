#!/bin/sh
# Builds a fuzz target with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# its own build folder and runs it.
#
#   fuzz/run.sh [TARGET] [SECONDS] [extra libFuzzer options...]
#
# TARGET is rtfreader (the rich-text reader, the default) or compoundfile (compound files and
# the VBA projects in them); SECONDS defaults to 60. New inputs go to the work corpus in the
# build folder; the rich-text seeds in fuzz/corpus/rtf stay as committed, the compound-file
# seeds are written by compoundfile_seeds. A crash leaves its input in the build folder
# (crash-*, leak-*, timeout-*); add it to the tests before fixing it.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${NORVAST_FUZZ_BUILD:-"$root/build-fuzz"}
target=rtfreader
case ${1:-} in
    rtfreader | compoundfile) target=$1; shift ;;
esac
seconds=${1:-60}
[ $# -gt 0 ] && shift

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVAST_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" --target "${target}_fuzz" -j2

work="$build/corpus-$target"
mkdir -p "$work"
cd "$build"
case $target in
    rtfreader)
        exec ./fuzz/rtfreader_fuzz "$work" "$here/corpus/rtf" \
            -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$@" ;;
    compoundfile)
        cmake --build "$build" --target compoundfile_seeds -j2
        seeds="$build/seeds-compoundfile"
        mkdir -p "$seeds"
        ./fuzz/compoundfile_seeds "$seeds"
        exec ./fuzz/compoundfile_fuzz "$work" "$seeds" \
            -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$@" ;;
esac
