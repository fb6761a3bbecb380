#!/usr/bin/env bash
# Starts the window. Without a display it says so and shows in the terminal what the program
# does to a sample module (norvast-cli's readable diff), then exits.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    sample=tests/fixtures/project/modMain.bas
    echo "norvast: the window needs a display (DISPLAY and WAYLAND_DISPLAY are not set)."
    echo "What it does to the sample module $sample (code page 949), as"
    echo "$build_dir/src/norvast-cli --code-page 949 --diff-utf8 $sample shows it:"
    echo
    "$build_dir/src/norvast-cli" --code-page 949 --diff-utf8 "$sample"
    exit 0
fi
exec "$build_dir/src/norvast" "$@"
