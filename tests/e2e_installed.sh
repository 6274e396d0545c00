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
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
# Waits up to five seconds for a condition; false when it did not come.
within() { for _ in $(seq 50); do eval "$1" && return 0; sleep 0.1; done; eval "$1"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

start() {
    "$prefix/bin/torvek" >"$work/app$1.log" 2>&1 &
    app_pid=$!
    xsession_own "$app_pid"
    within '[ -n "$(visible "^Torvek v1.0$")" ] || ! kill -0 $app_pid 2>/dev/null'
    window=$(visible '^Torvek v1.0$')
    if [ -z "$window" ] || ! kill -0 "$app_pid" 2>/dev/null; then
        cat "$work/app$1.log"; echo "the installed program did not come up"; echo "0 passed, 1 failed"
        exit 1
    fi
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
}

# From the config name, where the focus starts: the save button, the notice and the question.
save() {
    key Tab
    key space
    within '[ -n "$(visible "^Об авторе$")" ]' || fail "no notice box"
    key Return
    within '[ -n "$(visible "^Вопрос$")" ]' || fail "no question box"
    key Return
    within "[ -s '$1/lunmar1.cfg' ]" || fail "no files in $1"
}

# Back on the main page, the previous page is the exit page.
leave() {
    key ctrl+shift+Tab
    within '! kill -0 $app_pid 2>/dev/null' || fail "the program did not end from the exit page"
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
if within '[ -n "$(visible "^Скрин-Шот$")" ]'; then
    preview=$(visible '^Скрин-Шот$')
    wmctrl -i -c "$preview"
    within '[ -z "$(visible "^Скрин-Шот$")" ]' || fail "the preview did not close"
else
    fail "no preview of the installed screenshot"
    xdotool key Return   # the error box
fi

# The folder dialog, from the button after the save button on the main page.
xdotool windowactivate --sync "$window" 2>/dev/null || true
for _ in 1 2 3 4 5 6 7; do key ctrl+shift+Tab; done
key Tab   # the page gives the focus back to the save button, which the save left it on
key space
if within '[ -n "$(visible "^Выбрать папку игры$")" ]'; then
    key ctrl+a
    xdotool type --delay 30 -- "$picked"
    key Return
    within '[ -z "$(visible "^Выбрать папку игры$")" ]' || fail "the folder dialog stayed up"
else
    fail "no folder dialog"
fi
xdotool windowactivate --sync "$window" 2>/dev/null || true
leave

# A second run saves where the dialog pointed.
rm "$game"/lunmar*.cfg
start 2
save "$picked"
[ ! -e "$game/lunmar1.cfg" ] || fail "the second run saved into $game"
leave

[ $status -eq 0 ] && echo "1 passed, 0 failed" || { cat "$work"/app*.log; echo "0 passed, 1 failed"; }
exit $status
