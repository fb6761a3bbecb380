#!/usr/bin/env bash
# Times two commands alternately (A, B, A, B, ...) so that both meet the same machine state,
# and prints each one's median wall time and the ratio of the medians. Asserts nothing.
#
#   bench/alternate.sh RUNS LABEL "COMMAND A" "COMMAND B"
#
# Each command runs through `bash -c`; its output is discarded (to a file, not /dev/null, so
# that writers behave as they do in use). Prints one line:
#   LABEL  A <median> s  B <median> s  A/B <ratio>
set -euo pipefail

runs=$1 label=$2 first=$3 second=$4
scratch=$(mktemp)
trap 'rm -f "$scratch"' EXIT

now() { date +%s.%N; }

time_once() {
    local start
    start=$(now)
    bash -c "$1" >"$scratch" 2>&1 || true
    echo "$(now) $start" | awk '{ printf "%.6f\n", $1 - $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

a_times=() b_times=()
for ((i = 0; i < runs; i++)); do
    a_times+=("$(time_once "$first")")
    b_times+=("$(time_once "$second")")
done
a=$(printf '%s\n' "${a_times[@]}" | median)
b=$(printf '%s\n' "${b_times[@]}" | median)
awk -v l="$label" -v a="$a" -v b="$b" 'BEGIN {
    printf "%-44s A %8.4f s   B %8.4f s   A/B %7.3f\n", l, a, b, (b > 0 ? a / b : 0)
}'
