#!/usr/bin/env bash
# Starts the built program on a virtual X server under a real window manager and tries what a
# player does with the window: drags its border, maximises and restores it, presses Esc and the
# close command on the question box, opens the preview, which must come up centred, and rests the
# pointer on a control with a hint after a short trip outside the window.
#   e2e_window_manager.sh PROGRAM IMAGES_FOLDER WINDOW_MANAGER
set -euo pipefail
program=$1
images=$2
wm=$3

if ! command -v "$wm" >/dev/null; then
    echo "SKIP: the window manager $wm is not installed (package $wm: scripts/deps.sh test" \
         "installs it)"
    exit 77
fi

source "$(dirname "$0")/xsession.sh"
xsession_start
xsession_window_manager "$wm" || exit 1

cd "$work"
cp -r "$images" Images
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
xsession_own "$app_pid"

status=0
fail() { echo "FAIL: $*"; status=1; }

# Client area (x y width height) and frame extents (left right top bottom) of a window.
client() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /^  Width/{w=$2} /^  Height/{h=$2} END{print x, y, w, h}'; }
extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'; }
# The window manager frames a window before it maps it; a window that shows its extents is placed.
framed() { xsession_until "frame around window $1" "xprop -id $1 _NET_FRAME_EXTENTS | grep -q '= '" app.log; }
# The window manager handles what reaches it in order: once it has put the main window above the
# others and back, it is done with the pointer before.
settled() {
    wmctrl -i -r "$window" -b add,above
    xsession_until "main window above" "xprop -id $window _NET_WM_STATE | grep -q ABOVE" app.log
    wmctrl -i -r "$window" -b remove,above
    xsession_until "main window back" "! xprop -id $window _NET_WM_STATE | grep -q ABOVE" app.log
}
drag() {
    xdotool mousemove --sync "$1" "$2"
    xdotool mousedown 1
    xdotool mousemove --sync $(($1 + 10)) $(($2 + 10))
    xdotool mousemove --sync "$3" "$4"
    xdotool mouseup 1
    settled
}

window=$(xsession_window '^Torvek v1.0$' app.log)
framed "$window"
read -r x y w h <<<"$(client "$window")"
read -r el er et eb <<<"$(extents "$window")"
[ "$w $h" = "866 620" ] || fail "client area is ${w}x$h"
[ "$((x - el)) $((y - et))" = "1 1" ] || fail "outer frame starts at $((x - el)),$((y - et))"
start="$x $y $w $h"

# The right border, the bottom edge and the lower right corner, each dragged outwards and inwards.
right=$((x + w + er / 2)); bottom=$((y + h + eb / 2)); middle_x=$((x + w / 2)); middle_y=$((y + h / 2))
drag "$right" "$middle_y" $((right + 120)) $((middle_y + 40))
drag "$right" "$middle_y" $((right - 150)) "$middle_y"
drag "$middle_x" "$bottom" "$middle_x" $((bottom + 100))
drag "$middle_x" "$bottom" "$middle_x" $((bottom - 150))
drag $((right - 1)) $((bottom - 1)) $((right + 80)) $((bottom + 80))
drag $((right - 1)) $((bottom - 1)) $((right - 200)) $((bottom - 200))
now=$(client "$window")
[ "$now" = "$start" ] || fail "border drags changed the window from ($start) to ($now)"

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 50); do read -r _ _ w _ <<<"$(client "$window")"; [ "$w" -gt 866 ] && break; sleep 0.1; done
[ "$w" -gt 866 ] || fail "maximise did not widen the window"
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz
for _ in $(seq 50); do now=$(client "$window"); [ "$now" = "$start" ] && break; sleep 0.1; done
[ "$now" = "$start" ] || fail "restore left the window at ($now) instead of ($start)"

# The save: the notice box answered with Yes, then Esc and the close command on the question.
xdotool mousemove --sync $((x + 400)) $((y + 300))
xsession_activate "$window" app.log
xdotool key --clearmodifiers Tab     # from the config name to the save button
xdotool key space
xsession_focused '^Об авторе$' app.log >/dev/null
xdotool key Return
question=$(xsession_focused '^Вопрос$' app.log)
# The box must stay: nothing comes to wait for, so the program and the window manager are given
# a moment.
xdotool key Escape; sleep 0.5
[ -n "$(xsession_visible '^Вопрос$')" ] || fail "Esc closed the question box"
wmctrl -i -c "$question"; sleep 0.5
[ -n "$(xsession_visible '^Вопрос$')" ] || fail "the close command closed the question box"
[ -e lunmar.cfg ] && fail "the save went on before an answer"
xsession_activate "$question" app.log
xdotool key Return
xsession_until "save after Yes" '[ -s lunmar1.cfg ]' app.log

# The preview: the video page's screenshot button, then the frame's place on the screen. The
# program learns the frame's size only once the window manager has framed the window, and centres
# it again then: on a busy machine the first place read may come before that.
xsession_activate "$window" app.log
for _ in 1 2 3 4 5 6 7; do xdotool key ctrl+Tab; done
xdotool mousemove --sync $((x + 430)) $((y + 540)) click 1
preview=$(xsession_window '^Скрин-Шот$' app.log)
framed "$preview"
for _ in $(seq 100); do
    read -r px py pw ph <<<"$(client "$preview")"
    read -r pl pr pt pb <<<"$(extents "$preview")"
    outer_w=$((pw + pl + pr)); outer_h=$((ph + pt + pb))
    want="$(((1280 - outer_w) / 2)) $(((1024 - outer_h) / 2))"
    got="$((px - pl)) $((py - pt))"
    [ "$got" = "$want" ] && break
    sleep 0.1
done
[ "$got" = "$want" ] || fail "preview frame at $got after 10 s, centred would be $want"
actions=$(xprop -id "$preview" _NET_WM_ALLOWED_ACTIONS)
case "$actions" in *MAXIMIZE*) fail "the preview offers to maximise: $actions" ;; esac
# openbox keeps the minimise button whatever a window asks for.
case "$wm:$actions" in openbox:*) ;; *MINIMIZE*) fail "the preview offers to minimise: $actions" ;; esac

# A hint shows again when the pointer leaves the window while it is up and comes straight back.
wmctrl -i -c "$preview"
xsession_gone "$preview" app.log
xsession_activate "$window" app.log
for _ in 1 2 3; do xdotool key ctrl+shift+Tab; done   # to the player page
hints() { xdotool search --onlyvisible --class . 2>/dev/null | wc -l; }
windows=$(hints)
sex_x=$((x + 399)); sex_y=$((y + 57))
xdotool mousemove --sync "$sex_x" $((sex_y + 40))
xdotool mousemove --sync "$sex_x" "$sex_y"
xsession_until "hint on the sex field" '[ "$(hints)" -gt "$windows" ]' app.log
xdotool mousemove --sync 1200 1000
xsession_until "end of the hint when the pointer left" '[ "$(hints)" -eq "$windows" ]' app.log
xdotool mousemove --sync "$sex_x" "$sex_y"
xdotool mousemove --sync $((sex_x + 2)) $((sex_y + 1))
xsession_until "hint again when the pointer came back" '[ "$(hints)" -gt "$windows" ]' app.log

kill -0 "$wm_pid" 2>/dev/null || fail "$wm ended during the test"
[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat app.log; echo "0 passed, 1 failed"; }
exit $status
