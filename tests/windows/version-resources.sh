#!/usr/bin/env bash
# Reads a Windows program's resources back (wrestool) and checks them: each NAME=VALUE names a
# string of its version resource (FileVersion, ProductName, ...) and the value it must have;
# manifest=TEXT a line that its manifest must hold, and nomanifest=TEXT one it must not.
# Usage: version-resources.sh FILE.exe NAME=VALUE...
set -euo pipefail
file=$1
shift
command -v wrestool >/dev/null || { echo "wrestool is missing (icoutils)" >&2; exit 1; }

# The version resource's strings, one a line: each name followed by its value.
strings=$(wrestool -x --raw --type=16 "$file" | iconv -f UTF-16LE -t UTF-8 -c |
    tr -c '[:print:]' '\n' | grep -v '^.\?$' || true)
[[ -n $strings ]] || { echo "$file has no version resource" >&2; exit 1; }
manifest=$(wrestool -x --raw --type=24 "$file" 2>/dev/null || true)

for check in "$@"; do
    name=${check%%=*} expected=${check#*=}
    case $name in
        manifest)
            grep -qF -- "$expected" <<<"$manifest" ||
                { printf '%s: the manifest lacks %s:\n%s\n' "$file" "$expected" "$manifest" >&2; exit 1; } ;;
        nomanifest)
            ! grep -qF -- "$expected" <<<"$manifest" ||
                { printf '%s: the manifest holds %s\n' "$file" "$expected" >&2; exit 1; } ;;
        *)
            value=$(grep -A1 -xF -- "$name" <<<"$strings" | sed -n 2p)
            [[ $value == "$expected" ]] ||
                { printf '%s: %s is "%s", not "%s"\n' "$file" "$name" "$value" "$expected" >&2; exit 1; } ;;
    esac
done
echo "$file: $# resources as expected"
