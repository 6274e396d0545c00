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
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
wait_for() { for _ in $(seq 100); do w=$(visible "$1"); [ -n "$w" ] && { echo "$w"; return; }; sleep 0.1; done; }
gone() { for _ in $(seq 100); do [ -z "$(visible "$1")" ] && return 0; sleep 0.1; done; return 1; }

window=$(wait_for '^Torvek v1.0$')
[ -n "$window" ] || { echo "no main window"; cat "$work/app.log"; exit 1; }
kill -0 "$app_pid" || { echo "the program ended at start"; exit 1; }
sleep 0.5
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

xdotool key ctrl+o
dialog=$(wait_for '^Открыть конфиг$')
if [ -z "$dialog" ]; then
    fail "no file dialog"
else
    sleep 0.5
    xdotool type --delay 20 -- "$work/from/opened.cfg"
    sleep 0.3
    xdotool key Return
    gone '^Открыть конфиг$' || true
    report=$(wait_for '^Открыть конфиг$')
    [ -n "$report" ] || fail "no report box"
    sleep 0.3
    xdotool key Return          # the report box: OK
    gone '^Открыть конфиг$' || fail "the report box stayed"
fi

xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.3
xdotool key Tab; sleep 0.3        # from the config name to the save button
xdotool key space; sleep 0.5      # press it
xdotool key Return; sleep 0.5     # notice box: Yes
xdotool key Return                # question box: Yes
for _ in $(seq 50); do [ -s opened1.cfg ] && break; sleep 0.1; done

cmp opened.cfg "$work/from/opened.cfg" || fail "bind list differs"
cmp opened1.cfg "$work/from/opened1.cfg" || fail "settings file differs"
[ "$(ls -A)" = "$(printf 'opened.cfg\nopened1.cfg')" ] || fail "other files: $(ls -A | tr '\n' ' ')"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
