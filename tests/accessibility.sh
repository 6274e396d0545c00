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

# Waits until a name has an owner on a bus (the session bus unless one is given).
has_owner() {
    local name=$1 bus=${2:---session}
    for _ in $(seq 100); do
        dbus-send "$bus" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            "string:$name" 2>/dev/null | grep -q 'boolean true' && return 0
        sleep 0.1
    done
    echo "0 passed, 1 failed: nothing took $name on the bus"
    exit 1
}

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
xsession_own $!
has_owner org.a11y.Bus
address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    | sed -n 's/^ *string "\(.*\)"$/\1/p')
/usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
xsession_own $!
has_owner org.a11y.atspi.Registry "--bus=$address"

cd "$work"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
xsession_own $!
xsession_window '^Torvek v1.0$' "$work/app.log" >/dev/null
# Debian's pyatspi loads only in the system's Python.
/usr/bin/python3 "$checker"
