#!/usr/bin/env bash
# Starts the built program on a virtual X server as a player would: types a config name, saves,
# answers both boxes with the keyboard once each has come up, leaves through the exit page and checks the files.
set -euo pipefail
program=$1
data=$2

source "$(dirname "$0")/xsession.sh"
xsession_start

cd "$work"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
xsession_own "$app_pid"

window=$(xsession_window '^Torvek v1.0$' app.log)
# There is no window manager to hand out the keyboard focus.
xdotool mousemove --sync 400 300
xdotool windowfocus --sync "$window"

xdotool key --window "$window" ctrl+a
xdotool type --delay 50 'e2e'
xdotool key Tab                                     # to the save button
xdotool key space                                   # press it
xsession_focused '^Об авторе$' app.log >/dev/null
xdotool key Return                                  # notice box: Yes is the default
xsession_focused '^Вопрос$' app.log >/dev/null
xdotool key Return                                  # question box: Yes

xsession_until "settings file" '[ -s e2e1.cfg ]' app.log
xdotool key ctrl+shift+Tab   # from the main page the previous page is the exit page

status=0
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the program did not end from the exit page"; status=1
else
    wait "$app_pid" || { echo "exit code $?"; status=1; }
    app_pid=
fi

sed 's/lunmar1\.cfg/e2e1.cfg/' "$data/lunmar.cfg" >expected.cfg
cmp e2e.cfg expected.cfg || { echo "bind list differs"; status=1; }
cmp e2e1.cfg "$data/lunmar1.cfg" || { echo "settings file differs"; status=1; }
[ "$(ls -A | grep -v -e '^e2e' -e '^expected' -e '\.log$' -e '^display$' || true)" = "" ] \
    || { echo "stray files:"; ls -A; status=1; }

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
