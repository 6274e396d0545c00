#!/usr/bin/env bash
# The game engine as the judge of the config reader: generated scripts run through the engine
# (Debian's ioquake3, on a virtual X server with Mesa's software OpenGL, one start for all of them)
# and through the program's reader; every difference in the 24 actions' keys and the fed
# variables fails the test, and the seed is printed to run the same scripts again.
#   engine_differential.sh TOOL SEED COUNT [--without KINDS]
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
tool=$1 seed=$2 count=$3
shift 3

source "$(dirname "$0")/engine.sh"
engine_require

source "$(dirname "$0")/xsession.sh"
# TORVEK_KEEP_SCRIPTS=FOLDER keeps the scripts, the engine's configs and its log of a failed run.
keep() {
    [ -n "${TORVEK_KEEP_SCRIPTS:-}" ] || return 0
    cp -r "$work" "$TORVEK_KEEP_SCRIPTS" && echo "scripts and the engine's configs kept in $TORVEK_KEEP_SCRIPTS"
}

written=$work/home/torvek
engine_game_folder "$tool" "$@" generate "$seed" "$count" .
# The engine refuses to start without a default.cfg; the game data is not needed.
echo "// no defaults" >"$game/default.cfg"

xsession_start 640x480x24
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$engine" +set com_basegame torvek \
    +set fs_basepath "$work/base" +set fs_homepath "$work/home" +set vm_ui 0 +set logfile 2 \
    +set cl_renderer opengl1 +set net_enabled 0 +set in_nograb 1 +set r_mode 0 \
    +exec run.cfg >"$work/engine.out" 2>&1 &
engine_pid=$!
xsession_own "$engine_pid"
# The run file quits the engine once the last script is written out: within a minute and a tenth
# of a second a script (a few seconds for 300 here).
limit=$((600 + count))
for _ in $(seq "$limit"); do kill -0 "$engine_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$engine_pid" 2>/dev/null; then
    echo "the engine did not finish the scripts within $((limit / 10)) seconds"
    tail -n 20 "$written/qconsole.log" 2>/dev/null
    keep
    exit 1
fi
if ! grep -q '^==== done' "$written/qconsole.log" 2>/dev/null; then
    echo "the engine stopped before the last script"
    tail -n 30 "$work/engine.out"
    keep
    exit 1
fi

"$tool" compare "$count" "$game" "$written"
status=$?
if [ "$status" -ne 0 ]; then
    echo "differences with seed $seed ($count scripts${*:+, $*}); again:" \
         "$0 $tool $seed $count $*"
    keep
fi
exit "$status"
