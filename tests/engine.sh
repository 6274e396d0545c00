# Sourced by the tests that run the game engine: finds Debian's ioquake3 and its menu module
# ($engine, $modules), or skips the test (exit 77) where it or a tool the test names is missing.
#   engine_require [COMMAND PACKAGE]...   further commands the test needs, with their packages
engine_require() {
    local missing=() packages=(ioquake3 xvfb xdotool)
    engine=
    for candidate in /usr/lib/ioquake3/ioquake3 "$(command -v ioquake3 2>/dev/null)"; do
        [ -n "$candidate" ] && [ -x "$candidate" ] && { engine=$candidate; break; }
    done
    modules=/usr/lib/ioquake3/baseq3
    [ -n "$engine" ] && [ -e "$modules/uix86_64.so" ] || missing+=(ioquake3)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v xdotool >/dev/null || missing+=(xdotool)
    while [ $# -ge 2 ]; do
        packages+=("$2")
        command -v "$1" >/dev/null || missing+=("$2")
        shift 2
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "SKIP: the game engine is not installed (packages ${packages[*]}:" \
             "scripts/deps.sh test installs them; missing: ${missing[*]})"
        exit 77
    fi
}

# The game folder the engine tests run the engine on ($game, below $work of xsession.sh), with the
# engine's menu module, and the files a command run there writes, where one is given.
#   engine_game_folder [COMMAND ARGUMENT...]
engine_game_folder() {
    game=$work/base/torvek
    mkdir -p "$game" "$work/home"
    ln -s "$modules/uix86_64.so" "$game/"
    [ $# -eq 0 ] || (cd "$game" && "$@") || { echo "could not write the files"; exit 1; }
}
