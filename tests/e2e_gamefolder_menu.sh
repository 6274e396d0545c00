#!/usr/bin/env bash
# The folder button's menu by the keyboard alone, under a real window manager: Space opens it on
# the game folders found (ioquake3's baseq3 checked, the mods beside it, "Другая папка…"), the
# arrows and Enter choose a mod, which the save then writes into and the program remembers; Enter
# opens it too and Esc closes it with nothing chosen; "Другая папка…" opens the folder dialog.
#   e2e_gamefolder_menu.sh PROGRAM
set -euo pipefail
program=$1

if ! command -v openbox >/dev/null; then
    echo "SKIP: the window manager openbox is not installed (scripts/deps.sh test installs it)"
    exit 77
fi

source "$(dirname "$0")/xsession.sh"
xsession_start
xsession_window_manager openbox || exit 1

mkdir -p "$HOME/.q3a/baseq3" "$HOME/.q3a/cpma" "$HOME/.q3a/notes" "$HOME/.q3a/osp"
touch "$HOME/.q3a/baseq3/q3config.cfg" "$HOME/.q3a/cpma/z-cpma.pk3" "$HOME/.q3a/osp/q3config.cfg"
touch "$HOME/.q3a/notes/readme.txt"

cd "$work"
"$program" >"$work/app.log" 2>&1 &
app_pid=$!
xsession_own "$app_pid"

status=0
fail() { echo "FAIL: $*"; status=1; }

window=$(xsession_focused '^Torvek v1.0$' app.log)
menu_gone() { [ -z "$(xsession_popup_of "$app_pid")" ]; }

xdotool key Tab Tab                     # from the config name past the save button
xdotool key space
xsession_popup "$app_pid" app.log >/dev/null
# Four folders and "Другая папка…" below a separator: baseq3, cpma, osp; the first arrow takes
# the first item.
xdotool key Down Down Return            # ~/.q3a/cpma
xsession_until "menu closed after a choice" menu_gone app.log

xdotool key Return                      # the button still has the focus
xsession_popup "$app_pid" app.log >/dev/null
xdotool key Escape
xsession_until "menu closed by Esc" menu_gone app.log

xdotool key space
xsession_popup "$app_pid" app.log >/dev/null
xdotool key Up Return                   # the last item: another folder
dialog=$(xsession_focused '^Выбрать папку игры$' app.log)
xdotool key Escape
xsession_gone "$dialog" app.log
xsession_activate "$window" app.log

xdotool key shift+Tab space             # back to the save button, and save
xsession_focused '^Об авторе$' app.log >/dev/null
xdotool key Return
xsession_focused '^Вопрос$' app.log >/dev/null
xdotool key Return
xsession_until "settings file in the chosen mod" '[ -s "$HOME/.q3a/cpma/lunmar1.cfg" ]' app.log
[ -s "$HOME/.q3a/cpma/lunmar.cfg" ] || fail "no bind list in the chosen mod"
[ -z "$(ls -A "$HOME/.q3a/baseq3" | grep -v '^q3config.cfg$')" ] || fail "something saved in baseq3"
grep -q "^gameFolder=$HOME/.q3a/cpma\$" "$XDG_CONFIG_HOME/torvek/torvek.conf" \
    || fail "the chosen folder is not remembered"

xdotool key ctrl+shift+Tab
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end from the exit page"

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work/app.log"; echo "0 passed, 1 failed"; }
exit $status
