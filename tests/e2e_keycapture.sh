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

window=$(xsession_window '^Torvek v1.0$' app.log)
xsession_activate "$window" app.log

# Keys reach the program in order: only a window that must first come up to take the next keys
# is waited for.
capture() {
    xdotool key shift+F10                          # the field's context menu
    menu=$(xsession_popup "$app_pid" app.log)
    xdotool key Down Return                        # its first entry
    xsession_gone "$menu" app.log
}
# Points the mouse at a field of the weapons page by its row: fields stand 335 pixels from the
# page's left edge, one row every 20 pixels below the row of tabs (about 21 pixels high).
point_at_row() { xdotool mousemove --window "$window" --sync 375 $((31 + $1 * 20)); }

xdotool key ctrl+Tab            # the weapons page; the Gauntlet field has the focus
capture
xdotool key F5
xdotool key Tab
capture
xdotool key KP_Home             # keypad 7 with NumLock off
xdotool key Tab
capture
xdotool key Shift_L
xdotool key Tab
point_at_row 3
capture
xdotool click 8                 # the back side button
xdotool key Tab
point_at_row 4
capture
xdotool click 5                 # one wheel step down
xdotool key ctrl+shift+Tab      # back to the main page, where the config name takes the focus
xdotool key Tab                 # to the save button
xdotool key space
notice=$(xsession_focused '^Об авторе$' app.log)
xdotool key Return
xsession_gone "$notice" app.log
question=$(xsession_focused '^Вопрос$' app.log)
xdotool key Return
xsession_gone "$question" app.log
xsession_focused '^Вопрос$' app.log >/dev/null
xdotool key Return              # SHIFT stands on walking too: the box of keys on two actions, Yes

xsession_until "settings file" '[ -s lunmar1.cfg ]' app.log
xsession_activate "$window" app.log
xdotool key ctrl+shift+Tab      # the exit page ends the program
xsession_until "end of the program from the exit page" '! kill -0 "$app_pid" 2>/dev/null' app.log
app_pid=

# What capture changed, the five weapon lines, and the rest of the bind list as the fixture has
# it; the save's other bytes are the save test's.
status=0
sed -n -e '15s/bind c /bind F5 /p' -e '16s/bind q /bind KP_HOME /p' -e '17s/bind w /bind SHIFT /p' \
    -e '18s/bind v /bind MOUSE4 /p' -e '19s/bind r /bind MWHEELDOWN /p' "$data/lunmar.cfg" >expected.cfg
[ "$(wc -l <expected.cfg)" -eq 5 ] || { echo "the fixture's weapon lines moved"; status=1; }
if ! sed -n '15,19p' lunmar.cfg | cmp -s - expected.cfg; then
    echo "captured binds differ:"; diff expected.cfg <(sed -n '15,19p' lunmar.cfg) || true
    status=1
fi
if ! cmp -s <(sed '15,19d' lunmar.cfg) <(sed '15,19d' "$data/lunmar.cfg"); then
    echo "the rest of the bind list differs:"
    diff <(sed '15,19d' "$data/lunmar.cfg") <(sed '15,19d' lunmar.cfg) || true
    status=1
fi

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
