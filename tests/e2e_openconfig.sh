#!/usr/bin/env bash
# Starts the built program under openbox on a virtual X server as a player would: Ctrl+O, a path
# typed into the file dialog, Enter, the report box, then a save. The pair opened (the default
# pair with a key and an option changed, under another name) must come out byte for byte.
#   e2e_openconfig.sh PROGRAM DATA_FOLDER
set -euo pipefail
program=$1
data=$2
export LANG=C.UTF-8 LC_ALL=C.UTF-8

source "$(dirname "$0")/xsession.sh"
xsession_start
xsession_window_manager openbox || exit 1

mkdir -p "$work/from" "$work/out"
sed -e 's/^   bind c                "weapon 1"/   bind F2                "weapon 1"/' \
    -e 's/exec lunmar1\.cfg/exec opened1.cfg/' "$data/lunmar.cfg" >"$work/from/opened.cfg"
sed 's/^\(   seta cg_fov  *\)"110"/\1"95"/' "$data/lunmar1.cfg" >"$work/from/opened1.cfg"
cmp -s "$work/from/opened.cfg" "$data/lunmar.cfg" && { echo "fixture unchanged"; exit 1; }
cmp -s "$work/from/opened1.cfg" "$data/lunmar1.cfg" && { echo "fixture unchanged"; exit 1; }

cd "$work/out"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
xsession_own "$app_pid"

status=0
fail() { echo "FAIL: $*"; status=1; }

window=$(xsession_window '^Torvek v1.0$' "$work/app.log")
kill -0 "$app_pid" || { echo "the program ended at start"; exit 1; }
xsession_activate "$window" "$work/app.log"

xdotool key ctrl+o
dialog=$(xsession_focused '^Открыть конфиг$' "$work/app.log")
xdotool type --delay 20 -- "$work/from/opened.cfg"
xdotool key Return
xsession_gone "$dialog" "$work/app.log"
report=$(xsession_focused '^Открыть конфиг$' "$work/app.log")   # the report box has its title
xdotool key Return                                              # OK
xsession_gone "$report" "$work/app.log"

xsession_activate "$window" "$work/app.log"
xdotool key Tab                   # from the config name to the save button
xdotool key space                 # press it
xsession_focused '^Об авторе$' "$work/app.log" >/dev/null
xdotool key Return                # notice box: Yes
xsession_focused '^Вопрос$' "$work/app.log" >/dev/null
xdotool key Return                # question box: Yes
xsession_until "settings file" '[ -s opened1.cfg ]' "$work/app.log"

cmp opened.cfg "$work/from/opened.cfg" || fail "bind list differs"
cmp opened1.cfg "$work/from/opened1.cfg" || fail "settings file differs"
[ "$(ls -A)" = "$(printf 'opened.cfg\nopened1.cfg')" ] || fail "other files: $(ls -A | tr '\n' ' ')"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
