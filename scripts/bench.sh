#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo) and prints their table: the start-up against a bare Qt
# window on a virtual X server and offscreen, one save, the decode of a 640 x 480 picture, opening
# a 50 kB q3config.cfg into the fields, and the instructions the start-up takes against the bare window.
# The build folder is build-bench at the root, or $TORVEK_BENCH_BUILD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${TORVEK_BENCH_BUILD:-$root/build-bench}")
"$root/scripts/deps.sh" bench

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j2 --target torvek_bench >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM_PLUGIN_PATH
export XDG_RUNTIME_DIR="$work"

cd "$work"
"$build/bench/torvek_bench" "$root/Images/4.jpg" xcb offscreen
QT_QPA_PLATFORM=offscreen "$build/bench/bench_open_config" "$root/tests/data/q3config.cfg"

# Instructions from the start of the process to the first frame, offscreen, counted by callgrind:
# the same on every run, so a small change shows where the times above vary too much to tell.
instructions() {
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" \
        --dump-before='FirstFrame::report*' "$build/bench/bench_startup_$1" >/dev/null 2>&1
    awk '/^totals:/ { print $2 }' "$work/$1.out.1"
}
torvek=$(instructions torvek)
floor=$(instructions floor)
awk -v t="$torvek" -v f="$floor" 'BEGIN {
    ratio = t / f
    printf "%-38s %12s %12s %7s %10s  %s\n", "start-up instructions, offscreen",
        sprintf("%.1f M", t / 1e6), sprintf("%.1f M", f / 1e6), sprintf("%.2fx", ratio),
        "<= 1.25x", ratio <= 1.25 ? "PASS" : "FAIL"
}'
