#!/usr/bin/env bash
# Cross-builds the Windows core, norvast-cli and their tests (scripts/build-windows.sh) and runs
# the tests under wine with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
started=$SECONDS

scripts/build-windows.sh
. "$build_dir/wine-env.sh"

# A new prefix is made once. wineboot returns while the prefix's first processes still run,
# and its server with them; the first test starts once that server has ended.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >"$WINEPREFIX.init.log" 2>&1
    wineserver -w
fi
# A server that stays up between the tests' starts makes each start take a fraction of a
# second; it ends by itself once no test has run for half a minute. Another run may share the
# prefix and already have its server up (then this one fails, and that server is used).
wineserver -p30 || true

# Under wine a test process now and then stops making progress before its first result (seen
# a few times in hundreds of runs, always while other builds loaded the machine, never when the
# test ran again). A test that times out runs again, up to twice; a test that fails, fails.
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --repeat after-timeout:3
echo "test-windows: built and tested in $((SECONDS - started)) s" >&2
