#!/usr/bin/env bash
# Runs the tests again in builds with sanitizers, each in its own folder beside the normal build
# (kept between runs, so a second run only rebuilds what changed):
#   BUILD-asan  every test under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer
#   BUILD-tsan  the command-line tests under ThreadSanitizer: norvast-cli handles its files on
#               8 worker threads
# Every report ends its program with a failure, so a finding fails the test that caused it.
# The folder's own processes inherit the options below; so do the norvast-cli runs of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
suppressions=$PWD/scripts/sanitizers
jobs=$(nproc)

# Assertions on (ours and the inline ones of the Qt and standard headers), light optimisation:
# fast to build, and the reports still point at the right lines.
configure() {
    local folder=$1
    shift
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "$@"
}

asan_dir=${build_dir}-asan
configure "$asan_dir" -DNORVAST_SANITIZE=address,undefined
cmake --build "$asan_dir" --parallel "$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" \
        --label-exclude windows  # the Windows build under wine: nothing of this build in it

tsan_dir=${build_dir}-tsan
configure "$tsan_dir" -DNORVAST_SANITIZE=thread
cmake --build "$tsan_dir" --parallel "$jobs" --target cli_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$tsan_dir" --output-on-failure --parallel "$jobs" --label-regex '^cli$'
