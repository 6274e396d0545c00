#!/usr/bin/env bash
# Reads the program's widget tree from outside, as a screen reader does: a private session bus,
# the accessibility bus, then the program on a virtual X server, then accessibility.py.
#   accessibility.sh PROGRAM CHECKER
set -euo pipefail
program=$1
checker=$2
if [ -z "${TORVEK_INSIDE_BUS:-}" ]; then
    TORVEK_INSIDE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 1
/usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
pids+=($!)
sleep 0.5

cd "$work"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
pids+=($!)
sleep 2
# Debian's pyatspi loads only in the system's Python.
/usr/bin/python3 "$checker"
