#!/usr/bin/env bash
# Installs the built program into a temporary prefix and starts the installed copy as a player
# would, in the home folder, under a window manager: with ioquake3's game folder in the home folder
# the save writes both files there and none into the home folder, the preview opens the installed
# screenshot, and a folder picked with the folder dialog is where a second run saves.
#   e2e_installed.sh BUILD_FOLDER
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
build=$1

source "$(dirname "$0")/xsession.sh"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
game=$HOME/.q3a/baseq3
picked=$HOME/picked
mkdir -p "$game" "$picked"
: >"$game/q3config.cfg"
# Qt's own folder dialog, whatever desktop the test runs on.
unset QT_QPA_PLATFORMTHEME
xsession_start
xsession_window_manager openbox || exit 1
cd "$HOME"

status=0
fail() { echo "FAIL: $*"; status=1; }
key() { xdotool key --clearmodifiers "$@"; }

start() {
    app_log=$work/app$1.log
    "$prefix/bin/torvek" >"$app_log" 2>&1 &
    app_pid=$!
    xsession_own "$app_pid"
    window=$(xsession_window '^Torvek v1.0$' "$app_log")
    kill -0 "$app_pid" 2>/dev/null || xsession_fail "installed program: it ended at start" "$app_log"
    xsession_activate "$window" "$app_log"
}

# From the config name, where the focus starts: the save button, the notice and the question.
save() {
    key Tab
    key space
    xsession_focused '^Об авторе$' "$app_log" >/dev/null
    key Return
    xsession_focused '^Вопрос$' "$app_log" >/dev/null
    key Return
    xsession_until "files in $1" "[ -s '$1/lunmar1.cfg' ]" "$app_log"
}

# Back on the main page, the previous page is the exit page.
leave() {
    key ctrl+shift+Tab
    xsession_until "end of the program from the exit page" '! kill -0 "$app_pid" 2>/dev/null' \
        "$app_log"
}

start 1
save "$game"
[ -s "$game/lunmar.cfg" ] || fail "no bind list in $game"
stray=$(ls "$HOME"/*.cfg 2>/dev/null || true)
[ -z "$stray" ] || fail "files in the home folder: $stray"

# The video page's screenshot button: the current folder has no Images, so the installed copy.
for _ in 1 2 3 4 5 6 7; do key ctrl+Tab; done
key Tab
key space
preview=$(xsession_window '^Скрин-Шот$' "$app_log")
wmctrl -i -c "$preview"
xsession_gone "$preview" "$app_log"

# The folder dialog, from the last item of the menu of the button after the save button on the
# main page.
xsession_activate "$window" "$app_log"
for _ in 1 2 3 4 5 6 7; do key ctrl+shift+Tab; done
key Tab   # the page gives the focus back to the save button, which the save left it on
key space
xsession_popup "$app_pid" "$app_log" >/dev/null
key Up Return
dialog=$(xsession_focused '^Выбрать папку игры$' "$app_log")
key ctrl+a
xdotool type --delay 30 -- "$picked"
key Return
xsession_gone "$dialog" "$app_log"
xsession_activate "$window" "$app_log"
leave

# A second run saves where the dialog pointed.
rm "$game"/lunmar*.cfg
start 2
save "$picked"
[ ! -e "$game/lunmar1.cfg" ] || fail "the second run saved into $game"
leave

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work"/app*.log; echo "0 passed, 1 failed"; }
exit $status
