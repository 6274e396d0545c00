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

# The preview of the selected video preset, from the button on the video page.
xdotool key ctrl+shift+Tab
sleep 0.3
xdotool mousemove --sync 430 520 click 1
sleep 1
import -window root -crop 1024x768+0+0 +repage "$out/preview.png"
echo "screenshots in $out"
