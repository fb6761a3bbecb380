#!/usr/bin/env bash
# Builds the Debian package from the build folder and tests it installed: lintian, apt-get
# install, the installed programs and desktop files, apt-get remove. Needs root (CI runs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
cmake --build "$build_dir" --target norvast_mimeprobe >/dev/null
exec tests/install/package-test.sh "$build_dir" "$build_dir/tests/install/norvast_mimeprobe"
