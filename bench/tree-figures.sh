#!/usr/bin/env bash
# The command line on a tree shaped like real projects (norvast-cli-corpus --tree: files of 2
# to 40 KB in folders of up to 150, six encodings, forms with designer blocks) against the
# tools a user compares it with, each pair timed alternately: medians and their ratio.
# Asserts nothing.
#
#   bench/tree-figures.sh [BUILD_FOLDER [RUNS [FILES [BASELINE_CLI]]]]
#                                       (defaults: build, 5, 4800, none)
#
# With BASELINE_CLI (another build's norvast-cli) every norvast-cli row is also timed against
# that binary, alternately: new / baseline. Needs GNU time (/usr/bin/time); cloc and taskset
# for their rows (a missing one leaves its row out).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/corpus-folders.sh"
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
files=${3:-4800}
baseline=${4:-}
cli=$build/src/norvast-cli
corpus_tool=$build/bench/norvast-cli-corpus
for tool in "$cli" "$corpus_tool"; do
    [[ -x $tool ]] || { echo "missing $tool: build it first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$corpus_tool" --tree "$work/tree" "$files" >/dev/null
# The estate: the tree four times over, as separate files.
mkdir "$work/estate"
for copy in 1 2 3 4; do cp -a "$work/tree" "$work/estate/$copy"; done
"$corpus_tool" --lines 65534 "$work/big.bas" 949 >/dev/null
sync
corpus_folders=$(cd "$work/tree" && ls)

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Times A and B alternately, each after its own untimed SETUP (a fresh copy to work on; may be
# empty), and prints the medians of wall time and of processor time (user and system, of the
# command and its children) and their ratios. On a shared machine the wall time includes the
# waits for a core that other programs take; the processor time does not.
#   pair LABEL "SETUP A" "COMMAND A" "SETUP B" "COMMAND B"
pair() {
    local label=$1 walls_a=() walls_b=() cpus_a=() cpus_b=() i line
    for ((i = 0; i < runs; i++)); do
        [[ -n $2 ]] && bash -c "$2" && sync
        /usr/bin/time -o "$work/time" -f "%e %U %S" bash -c "$3" >"$work/out" 2>&1 || true
        line=$(tail -1 "$work/time")
        walls_a+=("${line%% *}") && cpus_a+=("$(echo "$line" | awk '{ print $2 + $3 }')")
        [[ -n $4 ]] && bash -c "$4" && sync
        /usr/bin/time -o "$work/time" -f "%e %U %S" bash -c "$5" >"$work/out" 2>&1 || true
        line=$(tail -1 "$work/time")
        walls_b+=("${line%% *}") && cpus_b+=("$(echo "$line" | awk '{ print $2 + $3 }')")
    done
    median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
    awk -v l="$label" -v load="$(load)" \
        -v a="$(printf '%s\n' "${walls_a[@]}" | median)" -v b="$(printf '%s\n' "${walls_b[@]}" | median)" \
        -v ca="$(printf '%s\n' "${cpus_a[@]}" | median)" -v cb="$(printf '%s\n' "${cpus_b[@]}" | median)" 'BEGIN {
        printf "%-40s wall A %7.3f s B %7.3f s A/B %6.3f | processor A %7.3f s B %7.3f s A/B %6.3f | load %s\n",
            l, a, b, (b > 0 ? a / b : 0), ca, cb, (cb > 0 ? ca / cb : 0), load }'
}
alt() { pair "$1" "" "$2" "" "$3"; }
alt_setup() { pair "$@"; }

# Peak resident memory in KiB of one command.
peak() {
    /usr/bin/time -o "$work/time" -f %M bash -c "$1" >/dev/null 2>&1 || true
    tail -1 "$work/time"
}

echo "machine: $(nproc) cores, load $(load)"
echo "tree: $(find "$work/tree" -type f | wc -l) files, $(du -sk "$work/tree" | cut -f1) KiB," \
    "$(find "$work/tree" -mindepth 2 -type d | wc -l) folders, $(cat $(find "$work/tree" -type f) | wc -l) lines;" \
    "estate: $(find "$work/estate" -type f | wc -l) files"

alt "--check tree / grep -rn -a \"'\"" \
    "$(by_code_page "" "$cli" "$work/tree" --check)" "grep -rn -a \"'\" '$work/tree'"
if command -v cloc >/dev/null; then
    mkdir -p "$work/cloc-out"
    alt "--check / cloc --strip-comments (cp949)" \
        "'$cli' --code-page 949 --check '$work/tree/cp949'" \
        "cd '$work/cloc-out' && cloc --quiet --strip-comments=nc '$work/tree/cp949'"
fi
if command -v taskset >/dev/null && (($(nproc) > 1)); then
    alt "--check: one core / all cores (speed-up)" \
        "$(by_code_page "taskset -c 0" "$cli" "$work/tree" --check)" \
        "$(by_code_page "" "$cli" "$work/tree" --check)"
fi
alt_setup "--in-place / cp -a" \
    "rm -rf '$work/a' && cp -a '$work/tree' '$work/a'" \
    "$(by_code_page "" "$cli" "$work/a" --in-place --quiet)" \
    "rm -rf '$work/b'" "cp -a '$work/tree' '$work/b'"
output_commands() {
    local binary=$1 commands="" folder
    for folder in $corpus_folders; do
        commands+="'$binary' --code-page $(code_page_of "$folder") --quiet --output '$work/out-copy/$folder' '$work/tree/$folder'; "
    done
    echo "$commands"
}
alt_setup "--output DIR / cp -a" \
    "rm -rf '$work/out-copy'" "$(output_commands "$cli")" \
    "rm -rf '$work/b'" "cp -a '$work/tree' '$work/b'"
alt "filter 65,534 lines / cat" "'$cli' --code-page 949 '$work/big.bas'" "cat '$work/big.bas'"
if [[ -x /usr/bin/time ]]; then
    small=$(peak "'$cli' --code-page 949 --check '$work/tree/cp949'")
    small_files=$(find "$work/tree/cp949" -type f | wc -l)
    large=$(peak "'$cli' --code-page 949 --check '$work/estate'")
    large_files=$(find "$work/estate" -type f | wc -l)
    awk -v s="$small" -v sf="$small_files" -v l="$large" -v lf="$large_files" 'BEGIN {
        printf "peak memory, --check: %d files %d KiB, %d files %d KiB: %.3f KiB per file more\n",
            sf, s, lf, l, (l - s) / (lf - sf) }'
fi

if [[ -n $baseline ]]; then
    echo "against the baseline $baseline (new / baseline):"
    alt "--check tree" "$(by_code_page "" "$cli" "$work/tree" --check)" \
        "$(by_code_page "" "$baseline" "$work/tree" --check)"
    alt_setup "--in-place" \
        "rm -rf '$work/a' && cp -a '$work/tree' '$work/a'" \
        "$(by_code_page "" "$cli" "$work/a" --in-place --quiet)" \
        "rm -rf '$work/a' && cp -a '$work/tree' '$work/a'" \
        "$(by_code_page "" "$baseline" "$work/a" --in-place --quiet)"
    alt_setup "--output DIR" \
        "rm -rf '$work/out-copy'" "$(output_commands "$cli")" \
        "rm -rf '$work/out-copy'" "$(output_commands "$baseline")"
    alt "filter 65,534 lines" "'$cli' --code-page 949 '$work/big.bas'" \
        "'$baseline' --code-page 949 '$work/big.bas'"
    if [[ -x /usr/bin/time ]]; then
        echo "  peak memory over the estate: new $(peak "'$cli' --code-page 949 --check '$work/estate'") KiB," \
            "baseline $(peak "'$baseline' --code-page 949 --check '$work/estate'") KiB"
    fi
fi
