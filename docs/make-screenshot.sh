#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the window: the sample module
# (tests/fixtures/project/modMain.bas, code page 949) loaded and converted, on a virtual X
# display of its own (tests/app/run-xvfb-test.sh). Needs the build, Xvfb, xdotool, x11-utils
# and the ko_KR.UTF-8 locale (scripts/install-test-deps.sh).
#   docs/make-screenshot.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ ${1:-} != --on-display ]]; then
    build=$(cd "${1:-$root/build}" && pwd)
    exec "$root/tests/app/run-xvfb-test.sh" "$root/docs/make-screenshot.sh" --on-display "$build" "$root/docs/window.png"
fi
build=$2 out=$3
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$root/tests/fixtures/project/modMain.bas" "$work/"
LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 QT_QPA_PLATFORM=xcb "$build/src/norvast" "$work/modMain.bas" &
pid=$!
window=
for _ in $(seq 1 100); do
    window=$(xwininfo -root -tree | grep -F '"VB 6.0 Norvast"' | awk '{print $1}' | head -n 1 || true)
    [[ -n $window ]] && xwininfo -id "$window" | grep -q "Map State: IsViewable" && break
    window=
    sleep 0.1
done
[[ -n $window ]] || { echo "no window \"VB 6.0 Norvast\"" >&2; exit 1; }
sleep 1
xdotool mousemove --window "$window" 381 89 click 1  # "주석 삭제하기"
sleep 2
QT_QPA_PLATFORM=xcb "$build/tests/windows/norvast-screenshot" "$out" "$window"
echo "$out: $(file -b "$out")"
