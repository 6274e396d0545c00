#!/usr/bin/env bash
# Starts the built program on a virtual X server with a window manager and fills five weapon keys
# by pressing them, as a player would: F5, a keypad key, Shift, the back side button of the mouse
# and a wheel step, each through the field's context menu. Saves and checks the bind list.
set -euo pipefail
program=$1
data=$2

source "$(dirname "$0")/xsession.sh"
xsession_start
xsession_window_manager openbox --sm-disable || { echo "0 passed, 1 failed"; exit 1; }

cd "$work"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
xsession_own "$app_pid"

window=$(xdotool search --sync --onlyvisible --limit 1 --name '^Torvek v1.0$')
sleep 0.5
xdotool windowactivate --sync "$window"
sleep 0.3

step() { xdotool "$@"; sleep 0.3; }
capture() {
    step key shift+F10       # the field's context menu
    step key Down Return     # its first entry
}
# Points the mouse at a field of the weapons page by its row: fields stand 335 pixels from the
# page's left edge, one row every 20 pixels below the row of tabs (about 21 pixels high).
point_at_row() { step mousemove --window "$window" --sync 375 $((31 + $1 * 20)); }

step key ctrl+Tab            # the weapons page; the Gauntlet field has the focus
capture
step key F5
step key Tab
capture
step key KP_Home             # keypad 7 with NumLock off
step key Tab
capture
step key Shift_L
step key Tab
point_at_row 3
capture
step click 8                 # the back side button
step key Tab
point_at_row 4
capture
step click 5                 # one wheel step down
step key ctrl+shift+Tab      # back to the main page, where the config name takes the focus
step key Tab                 # to the save button
step key space
step key Return              # notice box
step key Return              # question box
step key Return              # SHIFT stands on walking too: the box of keys on two actions, Yes

for _ in $(seq 50); do [ -s lunmar1.cfg ] && break; sleep 0.1; done
step key ctrl+shift+Tab      # the exit page ends the program
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill "$app_pid" 2>/dev/null || true
app_pid=

status=0
sed -e '15s/bind c /bind F5 /' -e '16s/bind q /bind KP_HOME /' -e '17s/bind w /bind SHIFT /' \
    -e '18s/bind v /bind MOUSE4 /' -e '19s/bind r /bind MWHEELDOWN /' "$data/lunmar.cfg" >expected.cfg
if ! cmp -s lunmar.cfg expected.cfg; then
    echo "bind list differs:"; diff <(sed -n '15,19p' expected.cfg) <(sed -n '15,19p' lunmar.cfg) || true
    status=1
fi
cmp lunmar1.cfg "$data/lunmar1.cfg" || { echo "settings file differs"; status=1; }

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
