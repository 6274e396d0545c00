#!/usr/bin/env bash
# Starts the game engine (Debian's ioquake3) on a game folder with nothing on its command line that
# runs a script: the pair that a save with the box "Загружать при запуске игры" ticked made
# autoexec.cfg run is in force (its binds, its settings, its settings file run through the quoted
# exec line), and the player's own lines of autoexec.cfg, which come after the program's line,
# still take effect over it. The player's file keeps its CR LF line ends and its last line without
# an end.
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
files_tool=$1

source "$(dirname "$0")/engine.sh"
engine_require

source "$(dirname "$0")/xsession.sh"

# The pairs "lunmar", "my cfg" (sensitivity 3) and "мой"; a space needs the exec line quoted.
engine_game_folder "$files_tool"
# A stand-in for a binding of the game's own default.cfg, which the bind list's unbindall clears.
printf 'bind t messagemode\n' >"$game/default.cfg"
player=$'bind c "weapon 9"\r\nseta cg_fov 97\r\necho PLAYER_LINE_RAN'
printf '%s' "$player" >"$game/autoexec.cfg"
(cd "$game" && "$files_tool" --autoexec "my cfg") || { echo "could not update autoexec.cfg"; exit 1; }

passed=0
failed=0
check() {
    if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
printf 'exec "my cfg.cfg" // torvek\r\n%s' "$player" >"$work/expected.cfg"
check "the program's line stands first and the player's bytes follow unchanged" \
    'cmp -s "$game/autoexec.cfg" "$work/expected.cfg"'

xsession_start 1024x768x24
log=$work/home/torvek/qconsole.log
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$engine" +set com_basegame torvek \
    +set fs_basepath "$work/base" +set fs_homepath "$work/home" +set vm_ui 0 +set logfile 2 \
    +set cl_renderer opengl1 +set net_enabled 0 +set in_nograb 1 \
    +echo ==== binds +bindlist +echo ==== variables +cvarlist +echo ==== ready +quit \
    >"$work/engine.out" 2>&1 &
engine_pid=$!
xsession_own "$engine_pid"
for _ in $(seq 300); do grep -q '^==== ready' "$log" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 100); do kill -0 "$engine_pid" 2>/dev/null || break; sleep 0.1; done

if ! grep -q '^==== ready' "$log" 2>/dev/null; then
    tail -n 30 "$work/engine.out"
    echo "$passed passed, 1 failed"
    exit 1
fi

section() { awk -v s="==== $1" '$0 == s {on = 1; next} /^==== / {on = 0} on' "$log"; }
value() { section "$1" | awk -v n="$2" '{ for (i = 1; i <= NF; i++) if (tolower($i) == tolower(n)) { v = $0; sub(/^[^"]*"/, "", v); sub(/"$/, "", v); print v; exit } }'; }

# The engine opens its log file only once the start-up scripts have run: what they print is on its
# standard output.
check "autoexec.cfg runs the bind list, and that its settings file" \
    'grep -q "^execing my cfg.cfg" "$work/engine.out" && grep -q "^execing my cfg1.cfg" "$work/engine.out"'
check "the player's last line, without a line end, runs" 'grep -q "^PLAYER_LINE_RAN" "$work/engine.out"'
expected=$(tr -d '\r' <"$game/my cfg.cfg" | sed -n 's/^   bind \([^ ]*\) *\(".*"\)$/\1 \2/p' \
    | sed 's/^c "weapon 1"$/c "weapon 9"/' | sort)
actual=$(section binds | sort)
check "the engine holds the pair's binds, with the player's own bind over its key" \
    '[ "$actual" = "$expected" ] && [ "$(echo "$actual" | wc -l)" -eq 24 ]'
check "the pair's settings are in force" '[ "$(value variables sensitivity)" = 3 ]'
check "the player's own setting, after the pair, wins over the pair's" \
    '[ "$(value variables cg_fov)" = 97 ]'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
