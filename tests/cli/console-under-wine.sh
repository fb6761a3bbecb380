#!/usr/bin/env bash
# norvast-cli for Windows under wine, as on a Korean system (code page 949): on a console (a
# terminal of its own, through script) its reports and messages read as characters; through a
# pipe they stay UTF-8 bytes. Usage: console-under-wine.sh EMULATOR NORVAST_CLI_EXE
set -euo pipefail
emulator=$1 cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'Attribute VB_Name = "Module1"\r\nx = 1 '"' 한글 주석"'\r\n' | iconv -f UTF-8 -t CP949 >Module1.bas
export LANG=ko_KR.UTF-8

# What a console shows, as the terminal received it: without wine's cursor escapes and CRs
# (and whatever the exit code).
on_console() {
    { script -qec "$(printf '%q ' "$emulator" "$cli" "$@")" /dev/null </dev/null || true; } |
        sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}
expect_line() {  # TEXT LINE WHERE
    grep -qxF "$2" <<<"$1" || { printf 'expected "%s" %s, got:\n%s\n' "$2" "$3" "$1" >&2; exit 1; }
}

shown=$(on_console --check Module1.bas)
expect_line "$shown" "Module1.bas:2:7: ' 한글 주석" "on the console"
shown=$(on_console --check 없는모듈.bas)
grep -qF "norvast-cli: 없는모듈.bas: " <<<"$shown" ||
    { printf 'expected the missing module named on the console, got:\n%s\n' "$shown" >&2; exit 1; }

# A pipe gets UTF-8 whatever the code page.
piped=$("$emulator" "$cli" --check Module1.bas 2>/dev/null || true)
expect_line "$piped" "Module1.bas:2:7: ' 한글 주석" "through a pipe"
echo "console and pipe show the Hangul comment"
