# Sourced by the end-to-end tests: a folder of their own ($work), a virtual X server, a window
# manager on it, and the end of every process they started when the test ends, however it ends.
#   xsession_start [SCREEN]            starts Xvfb (1280x1024x24 unless told) and exports DISPLAY
#   xsession_window_manager NAME ARGS  starts a window manager and makes sure it stays up
#   xsession_own PID                   a process to end with the test

work=$(mktemp -d)
xsession_pids=()

xsession_end() {
    local i
    for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
        kill "${xsession_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap xsession_end EXIT

xsession_own() {
    xsession_pids+=("$1")
}

xsession_start() {
    exec 3>"$work/display"
    # No reset when the last client leaves: what a test sets on the server (its keyboard layout)
    # stays until the test ends.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -dpi 96 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xsession_own $!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    export QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORM_PLUGIN_PATH
}

# A window manager can leave at once when it finds the display not ready: it is started again then.
xsession_window_manager() {
    local name=$1 pid
    shift
    for _ in 1 2 3; do
        "$name" "$@" >"$work/$name.log" 2>&1 &
        pid=$!
        sleep 1
        if kill -0 "$pid" 2>/dev/null; then
            xsession_own "$pid"
            wm_pid=$pid
            return 0
        fi
    done
    echo "$name did not stay up" >&2
    cat "$work/$name.log" >&2
    return 1
}
