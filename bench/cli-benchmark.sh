#!/bin/sh
# norvast-cli --in-place over a generated corpus of 200 VB6 modules (about 10 MB, CP949),
# against cloc --strip-comments (Debian's cloc) and a plain copy of the same files (cp -r),
# timed in one run. Prints wall times and ratios; asserts nothing.
#
#   bench/cli-benchmark.sh [BUILD_FOLDER]     (default: build)
#
# Note: norvast-cli flushes every file it replaces to disk (and its backup), as the window's
# save does; cp and cloc do not. A third baseline copies the files twice and flushes them: the
# floor for a durable save.
set -eu

build=${1:-build}
cli=$build/src/norvast-cli
corpus=$build/bench/norvast-cli-corpus
for tool in "$cli" "$corpus"; do
    [ -x "$tool" ] || { echo "missing $tool: build it first (cmake --build $build)" >&2; exit 2; }
done
command -v cloc >/dev/null || { echo "cloc is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$corpus" "$work/corpus" 200 10485760 949
# Every tool gets its own copy, made before any timing starts.
cp -r "$work/corpus" "$work/norvast"
cp -r "$work/corpus" "$work/cloc"
mkdir "$work/cloc-out"
sync

now() { date +%s.%N; }

start=$(now)
cp -r "$work/corpus" "$work/copy"
copy_seconds=$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')

# The floor for a durable save: both files of every module written and flushed to disk, as the
# save writes the backup and the converted file.
start=$(now)
cp -r "$work/corpus" "$work/durable"
cp -r "$work/corpus" "$work/durable-backup"
find "$work/durable" "$work/durable-backup" -type f -exec sync {} +
durable_seconds=$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')

start=$(now)
"$cli" --in-place --code-page 949 "$work/norvast" 2>"$work/norvast.log"
norvast_seconds=$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')

start=$(now)
(cd "$work/cloc-out" && cloc --quiet --strip-comments=nc "$work/cloc" >/dev/null)
cloc_seconds=$(echo "$(now) $start" | awk '{ printf "%.3f", $1 - $2 }')

echo "corpus:            $(find "$work/corpus" -type f | wc -l) modules, $(du -sk "$work/corpus" | cut -f1) KiB"
echo "norvast-cli:       ${norvast_seconds} s   ($(sed 's/^norvast-cli: //' "$work/norvast.log"))"
echo "cloc:              ${cloc_seconds} s   (stripped $(ls "$work/cloc-out" | wc -l) files)"
echo "cp -r:             ${copy_seconds} s"
echo "cp -r x2 + sync:   ${durable_seconds} s"
awk -v n="$norvast_seconds" -v c="$cloc_seconds" -v p="$copy_seconds" -v d="$durable_seconds" 'BEGIN {
    printf "norvast-cli / cloc:          %.3f\n", n / c
    printf "norvast-cli / cp:            %.1f\n", n / p
    printf "norvast-cli / cp x2 + sync:  %.2f\n", n / d
}'
