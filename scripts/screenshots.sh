#!/usr/bin/env bash
# Screenshots of the nine pages and the preview, taken from the built program on a virtual X
# server: screenshots.sh [output folder, default docs/pages] [build folder, default build].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/pages}")
build=$(realpath -m "${2:-$root/build}")
"$root/scripts/deps.sh" shots
[ -x "$build/torvek" ] || { cmake -S "$root" -B "$build" >/dev/null; cmake --build "$build" -j2 --target torvek; }
mkdir -p "$out"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# A player's home where the game has run once: the main page shows its game folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME/.q3a/baseq3"
: >"$HOME/.q3a/baseq3/q3config.cfg"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
xsetroot -solid '#3a6ea5' 2>/dev/null || true

cd "$root"   # the preview reads ./Images
"$build/torvek" &
window=$(xdotool search --sync --limit 1 --name '^Torvek v1.0$')
sleep 0.5
xdotool mousemove --sync 900 700 windowfocus --sync "$window"
sleep 0.3

shot() { sleep 0.4; import -window root -crop 868x622+0+0 +repage "$out/$1.png"; }
names=(main weapons movement gameplay player mouse game-options video audio)
for i in "${!names[@]}"; do
    [ "$i" -gt 0 ] && xdotool key ctrl+Tab
    shot "$(printf '%d-%s' $((i + 1)) "${names[$i]}")"
done

# Without a window manager a new window is not given the keyboard: press keys in the newest window
# of that title that is up.
press() {
    local window
    window=$(xdotool search --sync --onlyvisible --name "^$1\$" | sort -n | tail -n1)
    xdotool windowfocus --sync "$window" key "$2"
}

# The open report of a config with what the fields cannot take as it stands, and the save's
# question on the keys that will not work.
printf '%s\r\n' '//\x7f ..::||  *******    me Config Version 1 for Q3A     *******  ||::.. \x7f\\' \
    'bind c "weapon 2"' 'bind x "+zoom"' 'bind MOUSE3 "+zoom"' 'bind "MOUSE 1" "+attack"' \
    'bind "" "+moveup"' 'seta cg_zoomfov "22.5"' 'exec mine1.cfg' |
    sed 's/\\x7f/\x7f/g' >"$work/mine.cfg"
xdotool key ctrl+o
xdotool search --sync --onlyvisible --limit 1 --name '^Открыть конфиг$' windowfocus --sync \
    type --delay 5 "$work/mine.cfg"
xdotool key Return
sleep 1
import -window root -crop 1024x768+0+0 +repage "$out/open-report.png"
press 'Открыть конфиг' Return
sleep 0.5
for _ in 1 2 3 4 5 6 7 8; do press 'Torvek v1.0' ctrl+shift+Tab; done
xdotool mousemove --sync 430 540 click 1
sleep 0.5
press 'Об авторе' Return
sleep 0.5
press 'Вопрос' Return
sleep 1
import -window root -crop 1024x768+0+0 +repage "$out/save-question.png"
press 'Вопрос' Return
sleep 0.5

# The preview of the selected video preset, from the button on the video page.
for _ in 1 2 3 4 5 6 7; do press 'Torvek v1.0' ctrl+Tab; done
sleep 0.3
xdotool mousemove --sync 430 520 click 1
sleep 1
import -window root -crop 1024x768+0+0 +repage "$out/preview.png"
echo "screenshots in $out"
