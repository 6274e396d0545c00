#!/usr/bin/env bash
# Presses the same keys in the game engine (Debian's ioquake3, which logs the name of every key it
# hears with in_keyboardDebug 1) and in a binding field in capture mode, under the XKB layouts us,
# fr, de and ru, and compares the names: capture must give the engine's name, and refuse the keys
# the engine hears as none or as the console key. A Russian player plays under a Latin layout, so
# with us and ru configured the engine runs with us active and capture with ru active; with ru
# alone capture names keys as on a US keyboard. On a US keyboard the keypad is pressed again with
# NumLock on, and what the engine hears, beside Qt's key and modifiers of each press, must be
# tests/data/us_key_names.txt, which the unit tests replay (TORVEK_WRITE_KEY_NAMES=FILE writes it
# instead).
#   engine_key_names.sh CAPTURE_TOOL DATA_FOLDER
set -uo pipefail
capture_tool=$1
data=$2
export LANG=C.UTF-8 LC_ALL=C.UTF-8

source "$(dirname "$0")/engine.sh"
engine_require setxkbmap x11-xkb-utils

source "$(dirname "$0")/xsession.sh"

# X key codes: the number row, the letter rows with the keys right of P and L and the key left of
# Z, the keypad (= too; NumLock twice, which leaves it off), Windows and Menu, the other special
# keys; the console key last, as it opens the engine's console.
keys=(10 11 12 13 14 15 16 17 18 19 20 21 24 25 26 27 28 29 30 31 32 33 34 35 38 39 40 41 42 43
      44 45 46 47 48 51 52 53 54 55 56 57 58 59 60 61 94 65
      79 80 81 83 84 85 87 88 89 90 91 106 63 82 86 104 125 77 77
      133 134 135 78 127 107 23 36 22 66 37 50 62 64 105 108 67 71 76 95 96
      110 111 112 113 114 115 116 117 118 119 49)

engine_game_folder
echo "// nothing" >"$game/default.cfg"
echo "echo ==== ready" >"$game/run.cfg"
log=$work/home/torvek/qconsole.log

xsession_start 640x480x24

# Waits until file $1 has more than $2 lines matching $3, up to $4 tenths of a second (30).
wait_lines() {
    for _ in $(seq $((${4:-30} * 2))); do
        [ "$(grep -ac -- "$3" "$1" 2>/dev/null)" -gt "$2" ] 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# Ends process $1; the engine can hang on its way out after a signal.
stop() {
    kill "$1" 2>/dev/null
    for _ in $(seq 30); do ps -o stat= -p "$1" | grep -qv Z || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Presses every key in the window of $1, and prints one line per key: the (n+1)th line of file $2
# matching $3 once it appears, "none" where none does.
press_all() {
    local pid=$1 file=$2 pattern=$3 window n
    window=$(xdotool search --sync --limit 1 --pid "$pid" 2>/dev/null | head -n1)
    [ -n "$window" ] || { echo "no window" >&2; return 1; }
    xdotool windowfocus --sync "$window"
    for key in "${keys[@]}"; do
        n=$(grep -ac -- "$pattern" "$file" 2>/dev/null)
        xdotool key "$key"
        if wait_lines "$file" "$n" "$pattern"; then
            grep -a -- "$pattern" "$file" | sed -n "$((n + 1))p"
        else
            echo none
        fi
    done
}

# The names the engine hears under the server's layout, as capture should give them: "(none)" for
# no key and for the console key, which the engine never lets a binding have.
engine_names() {
    rm -f "$log"
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$engine" +set com_basegame torvek \
        +set fs_basepath "$work/base" +set fs_homepath "$work/home" +set vm_ui 0 +set logfile 2 \
        +set cl_renderer opengl1 +set net_enabled 0 +set in_nograb 1 +set in_keyboardDebug 1 \
        +exec run.cfg >"$work/engine.out" 2>&1 &
    local pid=$!
    xsession_own "$pid"
    wait_lines "$log" 0 '^==== ready' 300 || { tail -n 20 "$work/engine.out" >&2; stop "$pid"; return 1; }
    press_all "$pid" "$log" '^+ Scancode' | sed -e 's/.* Q:0x[0-9a-f]*(\(.*\))$/\1/' \
        -e 's/^0x00$/(none)/' -e 's/^[`~]$/(none)/'
    stop "$pid"
}

# The names capture gives under the server's layout; the prompt goes to $work/prompt.
capture_names() {
    "$capture_tool" >"$work/capture.out" 2>"$work/capture.err" &
    local pid=$!
    xsession_own "$pid"
    wait_lines "$work/capture.out" 0 '^prompt ' 100 || { cat "$work/capture.err" >&2; stop "$pid"; return 1; }
    press_all "$pid" "$work/capture.out" '^key ' | tee "$work/capture.lines" \
        | sed 's/^key \([^ ]*\).*/\1/'
    sed -n 's/^prompt //p' "$work/capture.out" >"$work/prompt"
    stop "$pid"
}

passed=0
failed=0
check() {
    if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
# The name of key code $2 in the list of names $1.
name_of() {
    paste -d' ' <(printf '%s\n' "${keys[@]}") <(echo "$1") | awk -v k="$2" '$1 == k { print $2 }'
}
# alike TITLE EXPECTED ACTUAL PROMPT_LAYOUT: capture names every key as the engine and says for
# which layout.
alike() {
    local expected=$2 actual=$3 layout=$4 mismatches
    mismatches=$(paste -d' ' <(printf '%s\n' "${keys[@]}") <(echo "$expected") <(echo "$actual") \
        | awk '$2 != $3 { printf "\n  key code %s: the engine hears %s, capture gives %s", $1, $2, $3 }')
    check "$1: capture names ${#keys[@]} keys as the engine hears them$mismatches" \
        '[ "$(echo "$expected" | wc -l)" -eq "${#keys[@]}" ] && [ -z "$mismatches" ]'
    check "$1: the prompt names layout $layout: $(cat "$work/prompt")" \
        'grep -qF "($layout)" "$work/prompt"'
    echo "$1: number row 1, Q, the keys right of P and L, keypad 7:" \
         "$(for k in 10 24 34 35 47 48 79; do name_of "$actual" $k; done | tr '\n' ' ')"
}

for layout in us fr de; do
    setxkbmap -layout "$layout" -option ""
    expected=$(engine_names)
    alike "$layout" "$expected" "$(capture_names)" "$layout"
    if [ "$layout" = us ]; then
        us_names=$expected
        cp "$work/capture.lines" "$work/us.lines"
    fi
done

# Makes layout $1 (0 the first) the active one, as a layout switch does; xdotool cannot, as it
# puts back the layout it found after every key.
lock_layout() {
    /usr/bin/python3 -c 'import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XkbLockGroup(display, 0x100, int(sys.argv[1]))  # the core keyboard
x11.XSync(display, 0)' "$1"
}

# The keys NumLock changes, with NumLock on: capture names them as the engine hears them then.
# NumLock's key turns it on first and off again last.
setxkbmap -layout us -option ""
all_keys=("${keys[@]}")
keys=(77 79 80 81 83 84 85 87 88 89 90 91 77)
numlock_names=$(engine_names)
alike "us, NumLock on" "$numlock_names" "$(capture_names)" us
cp "$work/capture.lines" "$work/numlock.lines"
keypad_keys=("${keys[@]}")
keys=("${all_keys[@]}")

# What the engine hears on a US keyboard, NumLock off and on, beside Qt's key and modifiers of the
# same press (hex): the fixture the key capture test replays without an X server. It must be what
# the engine and Qt give today.
us_keys() {
    paste -d' ' <(printf '%s off\n' "${keys[@]}") <(echo "$us_names") \
        <(sed 's/^key [^ ]* *//' "$work/us.lines") | awk '!seen[$0]++'
    paste -d' ' <(printf '%s on\n' "${keypad_keys[@]}") <(echo "$numlock_names") \
        <(sed 's/^key [^ ]* *//' "$work/numlock.lines") | sed '1d;$d'
}
if [ -n "${TORVEK_WRITE_KEY_NAMES:-}" ]; then
    us_keys >"$TORVEK_WRITE_KEY_NAMES"
else
    differences=$(diff <(us_keys) "$data/us_key_names.txt")
    check "$data/us_key_names.txt holds what the engine and Qt give:"$'\n'"$differences" \
        '[ -z "$differences" ]'
fi

# A Russian player: us and ru configured, the game played under us, capture with ru active.
setxkbmap -layout us,ru -option ""
expected=$(engine_names)
lock_layout 1
russian=$(engine_names)
check "with ru active the engine hears й and ф as WORLD_20 and WORLD_4: $(name_of "$russian" 24)" \
    '[ "$(name_of "$russian" 24)" = WORLD_20 ] && [ "$(name_of "$russian" 38)" = WORLD_4 ]'
alike "us,ru with ru active" "$expected" "$(capture_names)" us
lock_layout 0
# With no Latin layout at all, capture names keys as on a US keyboard.
setxkbmap -layout ru -option ""
alike "ru alone" "$us_names" "$(capture_names)" us

# The Windows keys remapped by an option: the engine hears the left (133) and the right (134) one
# as named, and capture names them and Menu (135) alike.
#   windows_keys_as OPTION LEFT RIGHT
windows_keys_as() {
    local option=$1 left=$2 right=$3 heard
    setxkbmap -layout us -option "" -option "$option" # -option alone adds to those set before
    heard=$(engine_names)
    check "with $option the engine hears the Windows keys as $left and $right: $(echo $heard)" \
        '[ "$(name_of "$heard" 133)" = "$left" ] && [ "$(name_of "$heard" 134)" = "$right" ]'
    alike "us, $option" "$heard" "$(capture_names)" us
}
keys=(133 134 135)
windows_keys_as altwin:hyper_win "(none)" MENU
windows_keys_as altwin:meta_win WINDOWS WINDOWS

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
