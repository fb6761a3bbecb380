#!/usr/bin/env bash
# Builds Norvast and runs every test: unit, window (headless), command line and real display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
build_dir=${BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
