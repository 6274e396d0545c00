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

source "$(dirname "$0")/xsession.sh"
xsession_start

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
xsession_own $!
sleep 1
/usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
xsession_own $!
sleep 0.5

cd "$work"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
xsession_own $!
sleep 2
# Debian's pyatspi loads only in the system's Python.
/usr/bin/python3 "$checker"
