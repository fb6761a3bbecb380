#!/usr/bin/env bash
# Starts the window; without a display it starts a virtual one so the program still runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    exec xvfb-run -a "$build_dir/src/norvast" "$@"
fi
exec "$build_dir/src/norvast" "$@"
