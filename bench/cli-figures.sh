#!/usr/bin/env bash
# The command line's speed and memory against baselines on the same files, each pair timed
# alternately (bench/alternate.sh: medians and their ratio). Asserts nothing.
#
#   bench/cli-figures.sh [BUILD_FOLDER [RUNS]]      (defaults: build, 5)
#
# Needs cloc and GNU time (/usr/bin/time) for the cloc row and peak memory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/corpus-folders.sh"
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
cli=$build/src/norvast-cli
corpus_tool=$build/bench/norvast-cli-corpus
copy_tool=$build/bench/norvast-durable-copy
office_tool=$build/bench/norvast-office-corpus
for tool in "$cli" "$corpus_tool" "$copy_tool" "$office_tool"; do
    [[ -x $tool ]] || { echo "missing $tool: build it first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Modules in code pages 932, 936, 949, 950, 1252 and in UTF-8, one folder each (cp932/ ...
# utf8/): norvast-cli runs over each folder with its own code page, as a user would.
"$corpus_tool" "$work/corpus" 200 10485760 >/dev/null
# One large module: 65,534 lines of the same kind of code, in code page 949.
"$corpus_tool" --lines 65534 "$work/big.bas" 949 >/dev/null
# The same amount of code in code page 949 alone, which one norvast-cli process takes: the
# rows over it show the throughput without five more process start-ups.
"$corpus_tool" "$work/one" 200 10485760 949 >/dev/null
# 500 modules with names of 64 characters, nearly all "a": what a backtracking glob matcher
# takes exponential time over with --exclude '*a*a*a*a*a*a*b'.
mkdir "$work/long-names"
long_name=$(printf 'a%.0s' $(seq 59))
for i in $(seq -w 1 500); do
    printf "x = 1 ' c\r\n" >"$work/long-names/${long_name}00$i.bas"
done
# A workbook whose VBA project holds 40 modules, 15,000 lines, with compiled caches.
"$office_tool" "$work/Book.xlsm" 40 15000 >/dev/null
sync
corpus_folders=$(cd "$work/corpus" && ls)

files=$(find "$work/corpus" -type f | sort)
one_files=$(find "$work/one" -type f | sort)
alt() { "$here/alternate.sh" "$runs" "$@"; }

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "corpus: $(echo "$files" | wc -l) modules, $(du -sk "$work/corpus" | cut -f1) KiB;" \
    "large module: $(wc -l <"$work/big.bas") lines, $(du -k "$work/big.bas" | cut -f1) KiB;" \
    "one code page: $(echo "$one_files" | wc -l) modules, $(du -sk "$work/one" | cut -f1) KiB"
alt "--check corpus / grep -c \"'\"" \
    "$(by_code_page "" "$cli" "$work/corpus" --check)" "grep -c \"'\" $(echo $files)"
alt "--check one code page / grep -c \"'\"" \
    "'$cli' --code-page 949 --check '$work/one'" "grep -c \"'\" $(echo $one_files)"
alt "filter 65,534 lines / cat" \
    "'$cli' --code-page 949 '$work/big.bas'" "cat '$work/big.bas'"
if command -v cloc >/dev/null; then
    mkdir -p "$work/cloc-out"
    alt "--check corpus / cloc --strip-comments" \
        "$(by_code_page "" "$cli" "$work/corpus" --check)" \
        "cd '$work/cloc-out' && cloc --quiet --strip-comments=nc '$work/corpus'"
fi
alt "--exclude '*a*a*a*a*a*a*b' / '*.frm' (64-char names)" \
    "'$cli' --code-page 949 --check --exclude '*a*a*a*a*a*a*b' '$work/long-names'" \
    "'$cli' --code-page 949 --check --exclude '*.frm' '$work/long-names'"
alt "--exclude '*a*a*a*a*a*a*a*a*b' / '*.frm' (64-char names)" \
    "'$cli' --code-page 949 --check --exclude '*a*a*a*a*a*a*a*a*b' '$work/long-names'" \
    "'$cli' --code-page 949 --check --exclude '*.frm' '$work/long-names'"
alt "--diff corpus / --check corpus" \
    "$(by_code_page "" "$cli" "$work/corpus" --diff)" "$(by_code_page "" "$cli" "$work/corpus" --check)"
# The copy runs on 8 processes, as norvast-cli runs its files on 8 threads.
alt "--in-place / durable byte copy (fresh copies)" \
    "rm -rf '$work/a' && cp -r '$work/corpus' '$work/a' && $(by_code_page "" "$cli" "$work/a" --in-place --quiet)" \
    "rm -rf '$work/b' && cp -r '$work/corpus' '$work/b' && find '$work/b' -type f -print0 | sort -z | xargs -0 -n 25 -P 8 '$copy_tool'"
# The whole workbook through the save, against taking it apart and zipping it again (what a
# script that edits the project part with unzip and zip does), each on a fresh copy.
if command -v zip >/dev/null && command -v unzip >/dev/null; then
    alt "--in-place workbook, 40 modules / unzip+zip" \
        "rm -rf '$work/x' && mkdir '$work/x' && cp '$work/Book.xlsm' '$work/x/' && '$cli' --in-place --quiet '$work/x/Book.xlsm'" \
        "rm -rf '$work/y' && mkdir -p '$work/y/parts' && cp '$work/Book.xlsm' '$work/y/' && cd '$work/y/parts' && unzip -q ../Book.xlsm && zip -q -X -r ../Book.new.xlsm ."
fi
if command -v taskset >/dev/null && (($(nproc) > 1)); then
    alt "--check: 1 core / all cores" \
        "$(by_code_page "taskset -c 0" "$cli" "$work/corpus" --check)" \
        "$(by_code_page "" "$cli" "$work/corpus" --check)"
    alt "--check one code page: 1 core / all cores" \
        "taskset -c 0 '$cli' --code-page 949 --check '$work/one'" \
        "'$cli' --code-page 949 --check '$work/one'"
fi
if [[ -x /usr/bin/time ]]; then
    peak=$(/usr/bin/time -f %M "$cli" --code-page 949 "$work/big.bas" 2>&1 >/dev/null | tail -1)
    size=$(du -k "$work/big.bas" | cut -f1)
    awk -v p="$peak" -v s="$size" 'BEGIN {
        printf "filter peak RSS / file size (65,534 lines)   %d KiB / %d KiB = %.2f", p, s, p / s
        printf "   (peak - 10 MiB) / size = %.2f\n", (p - 10240) / s }'
fi
