#!/usr/bin/env bash
# Builds Norvast and runs every test: the format check, unit, window (headless), command line
# and real display, then the Windows build's tests under wine and the sanitizer builds.
# It builds in a folder of its own (build-test, or $TEST_BUILD_DIR), where a compiler warning
# stops the build, so the options of a developer's build/ are never changed by it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TEST_BUILD_DIR:-build-test}

# What the tests need beyond building and running (root only; otherwise it must be there).
if [[ $(id -u) == 0 ]]; then
    scripts/install-test-deps.sh
else
    echo "scripts/install-test-deps.sh skipped: installing packages needs root"
fi

scripts/check-format.sh
BUILD_DIR=$build_dir scripts/build.sh -DNORVAST_WERROR=ON

# The Debian package, installed and removed again (root only; see the script). Before CTest,
# so that CTest's summary stays the last word.
if [[ $(id -u) == 0 ]]; then
    BUILD_DIR=$build_dir scripts/test-package.sh
else
    echo "scripts/test-package.sh skipped: it installs a package and needs root"
fi

# The tests labelled windows start the Windows build under wine; they run after it is built.
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --label-exclude windows

# The Windows build (the core, norvast-cli, the window, their tests and the installer), its tests
# run under wine, then the window and the installer started under wine on a display
# (NORVAST_WINDOWS=0 leaves it out while iterating).
if [[ ${NORVAST_WINDOWS:-1} != 0 ]]; then
    scripts/test-windows.sh
    NORVAST_REQUIRE_WINDOWS_BUILD=1 ctest --test-dir "$build_dir" --output-on-failure \
        --parallel "$(nproc)" --label-regex windows
fi

# The tests again under AddressSanitizer, UndefinedBehaviorSanitizer and ThreadSanitizer, in
# builds of their own (NORVAST_SANITIZERS=0 leaves them out while iterating).
if [[ ${NORVAST_SANITIZERS:-1} != 0 ]]; then
    scripts/test-sanitizers.sh
fi
