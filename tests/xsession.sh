# Sourced by the end-to-end tests: a folder of their own ($work), an empty home folder of their own
# (where the program looks for game folders and keeps its setting), a virtual X server, a window
# manager on it, and the end of every process they started when the test ends, however it ends.
#   xsession_start [SCREEN]            starts Xvfb (1280x1024x24 unless told) and exports DISPLAY
#   xsession_window_manager NAME ARGS  starts a window manager and makes sure it stays up
#   xsession_own PID                   a process to end with the test
#   xsession_window TITLE [LOG]        waits for a visible window whose title matches TITLE and
#                                      prints its id
#   xsession_focused TITLE [LOG]       the same, once that window has the keyboard focus, so that
#                                      the next keys go to it (a box comes up before the window
#                                      manager hands it the focus)
#   xsession_activate ID [LOG]         asks the window manager to activate window ID and waits for
#                                      the keyboard focus on it
#   xsession_gone ID [LOG]             waits until window ID is no longer viewable
#   xsession_popup PID [LOG]           waits for a popup of process PID (a context menu: a window
#                                      that no window manager handles) and prints its id
#   xsession_until WHAT CONDITION [LOG] waits until the shell CONDITION holds
#   xsession_visible TITLE             the id of a visible window titled TITLE, or nothing, at once
# Each wait ends the test as failed where its thing does not come within thirty seconds, saying what
# it waited for, with the windows it saw and LOG (the program's output). Call those that print an
# id inside $(...) and end the script when that fails (set -e does, else add || exit 1).
# Window titles are Russian: xdotool matches them only under a UTF-8 locale, whatever the caller
# had.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

work=$(mktemp -d)
xsession_home=$(mktemp -d)
export HOME=$xsession_home XDG_CONFIG_HOME=$xsession_home/.config
xsession_pids=()

xsession_end() {
    local i
    for ((i = ${#xsession_pids[@]} - 1; i >= 0; i--)); do
        kill "${xsession_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work" "$xsession_home"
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

# A window manager can leave at once when it finds the display not ready: it is started again
# then. It is up once it has announced itself on the root window and is still running.
xsession_window_manager() {
    local name=$1 pid
    shift
    for _ in 1 2 3; do
        "$name" "$@" >"$work/$name.log" 2>&1 &
        pid=$!
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
                kill -0 "$pid" 2>/dev/null || break
                xsession_own "$pid"
                wm_pid=$pid
                return 0
            fi
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
        xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
    done
    echo "$name did not stay up" >&2
    cat "$work/$name.log" >&2
    return 1
}

xsession_visible() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}

xsession_fail() {
    local what=$1 log=${2:-} id
    {
        echo "FAIL: $what; the visible windows:"
        for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "  $id $(xdotool getwindowname "$id" 2>/dev/null)"
        done
        echo "  the keyboard focus: $(xdotool getwindowfocus 2>/dev/null)"
        [ -n "$log" ] && [ -s "$log" ] && { echo "program output:"; cat "$log"; }
        echo "0 passed, 1 failed"
    } >&2
    exit 1
}

# Its locals have names no condition uses. The deadline is on the clock, not a count of tries: on
# a busy machine each try takes longer and a program may take many seconds to show its window.
xsession_until() {
    local xsession_what=$1 xsession_condition=$2 xsession_log=${3:-}
    local xsession_end=$((SECONDS + 30))
    while [ $SECONDS -lt $xsession_end ]; do
        eval "$xsession_condition" && return 0
        sleep 0.05
    done
    eval "$xsession_condition" && return 0
    xsession_fail "no $xsession_what" "$xsession_log"
}

xsession_window() {
    local title=$1 id=
    xsession_until "window titled $title" 'id=$(xsession_visible "$title"); [ -n "$id" ]' "${2:-}"
    echo "$id"
}

xsession_has_focus() {
    [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$1" ]
}

xsession_focused() {
    local title=$1 id=
    xsession_until "window titled $title with the keyboard focus" \
        'id=$(xsession_visible "$title"); [ -n "$id" ] && xsession_has_focus "$id"' "${2:-}"
    echo "$id"
}

xsession_activate() {
    local window=$1
    xdotool windowactivate "$window" 2>/dev/null || true
    xsession_until "keyboard focus on window $window" 'xsession_has_focus "$window"' "${2:-}"
}

xsession_gone() {
    local window=$1
    xsession_until "end of window $window" \
        '! xwininfo -id "$window" 2>/dev/null | grep -q IsViewable' "${2:-}"
}

xsession_popup_of() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
            echo "$w"
            return
        fi
    done
}

xsession_popup() {
    local pid=$1 id=
    xsession_until "popup of process $pid" 'id=$(xsession_popup_of "$pid"); [ -n "$id" ]' "${2:-}"
    echo "$id"
}
