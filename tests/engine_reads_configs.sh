#!/usr/bin/env bash
# Runs the game engine (Debian's ioquake3 with its own menu module) on the files the save writes,
# on a virtual X server with Mesa's software OpenGL, and reads back what the engine holds from its
# console log: every key name capture gives binds, the default pair binds its 24 keys and runs its
# settings file, config names with a space and in Cyrillic run their settings files too, the save
# refuses exactly those names whose files the engine cannot run, the console key and Esc never run
# their bindings; the engine's own config, written after a player's binds and settings, opens in
# the program with the 24 actions and the fed variables as the engine held them. Also prints what
# the engine does with the settings.
# The engine needs no game data for this: an empty base folder and a default.cfg of our own.
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
files_tool=$1

source "$(dirname "$0")/engine.sh"
engine_require

source "$(dirname "$0")/xsession.sh"

engine_game_folder "$files_tool"
# Stand-ins for bindings the game's own default.cfg makes: chat and screenshot.
printf 'bind t messagemode\nbind F11 screenshot\n' >"$game/default.cfg"
# What a player does through the game's menus: a second key for an action, keys taken from other
# actions, names in another case, options of every kind.
cat >"$game/played.cfg" <<'EOF'
bind x "weapon 1"
bind MOUSE3 "+zoom"
bind kp_end "weapon 7"
bind Q "+moveup"
bind F5 "weapon 2"
bind SPACE "+speed"
seta cg_fov 97
seta sensitivity 3.5
seta name "^1Play^7er"
set model "sarge/red"
seta m_pitch "0.022"
seta cg_drawgun 1
seta cg_gibs 0
seta com_blood 0
EOF
cat >"$game/run.cfg" <<'EOF'
echo ==== keys
exec keys.cfg
bindlist
echo ==== unknown names
bind VK_INS "echo x"
bind "MOUSE 1" "echo x"
   bind                 "weapon 1"
echo ==== default pair
bind t messagemode
bind F11 screenshot
exec lunmar
echo ==== binds
bindlist
echo ==== variables
cvarlist
echo ==== restart
vid_restart
echo ==== variables after vid_restart
cvarlist
echo ==== space
exec "my cfg"
cvarlist sensitivity
echo ==== unquoted
exec my cfg1.cfg
echo ==== cyrillic
exec "мой"
cvarlist sensitivity
exec names.cfg
echo ==== keys the engine keeps
bind ESCAPE "echo ESCAPE_BINDING_RAN"
bind ` "echo CONSOLE_BINDING_RAN"
echo ==== played
exec played.cfg
writeconfig written.cfg
echo ==== played binds
bindlist
echo ==== played variables
cvarlist
echo ==== ready
EOF

xsession_start 1024x768x24
log=$work/home/torvek/qconsole.log

LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "$engine" +set com_basegame torvek \
    +set fs_basepath "$work/base" +set fs_homepath "$work/home" +set vm_ui 0 +set logfile 2 \
    +set cl_renderer opengl1 +set net_enabled 0 +set in_nograb 1 +exec run.cfg \
    >"$work/engine.out" 2>&1 &
engine_pid=$!
xsession_own "$engine_pid"
for _ in $(seq 300); do grep -q '^==== ready' "$log" 2>/dev/null && break; sleep 0.1; done

# The console key opens the console whatever is bound to it, and what is typed there runs; Esc
# goes to the menu, not to its binding. The engine takes keys in order: once it has run what was
# typed after a key, it has handled that key.
window=$(xdotool search --limit 1 --pid "$engine_pid" 2>/dev/null | head -n1)
console() { xdotool type --window "$window" --delay 30 "$1"; xdotool key --window "$window" Return; }
# Waits up to ten seconds for a line of the console log; false when it did not come.
logged() { for _ in $(seq 200); do grep -qx -- "$1" "$log" && return 0; sleep 0.05; done; grep -qx -- "$1" "$log"; }
if [ -n "$window" ]; then
    xdotool windowfocus "$window" 2>/dev/null
    xsession_until "keyboard focus on the engine" 'xsession_has_focus "$window"' "$work/engine.out"
    xdotool key --window "$window" grave
    console "echo CONSOLE_OPEN"
    logged CONSOLE_OPEN || tail -n 5 "$log"
    xdotool key --window "$window" Escape
    console quit
fi
for _ in $(seq 50); do kill -0 "$engine_pid" 2>/dev/null || break; sleep 0.1; done
kill "$engine_pid" 2>/dev/null && wait "$engine_pid" 2>/dev/null
engine_pid=

if ! grep -q '^==== ready' "$log" 2>/dev/null; then
    tail -n 30 "$work/engine.out"
    echo "0 passed, 1 failed"
    exit 1
fi

section() { awk -v s="==== $1" '$0 == s {on = 1; next} /^==== / {on = 0} on' "$log"; }
# The value cvarlist shows for a variable; names are case-blind.
value() { section "$1" | awk -v n="$2" '{ for (i = 1; i <= NF; i++) if (tolower($i) == tolower(n)) { v = $0; sub(/^[^"]*"/, "", v); sub(/"$/, "", v); print v; exit } }'; }

passed=0
failed=0
check() {
    if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}

bad=$(section keys | grep "isn't a valid key")
check "every name capture gives or the key table holds is a key: $bad" '[ -z "$bad" ]'
missing=$(tr -d '\r' <"$game/keys.cfg" | sed 's/^bind \(.*\) "echo \(key[0-9]*\)"$/\1 "echo \2"/' \
    | while read -r line; do section keys | grep -xF -- "$line" >/dev/null || echo "$line"; done)
check "bindlist holds every name bound: $missing" '[ -z "$missing" ]'

unknown_names=$(section "unknown names" | grep -c "^\"\(VK_INS\|MOUSE 1\|weapon 1\)\" isn't a valid key$")
check "a misnamed or empty key binds nothing" '[ "$unknown_names" -eq 3 ]'

expected=$(tr -d '\r' <"$game/lunmar.cfg" | sed -n 's/^   bind \([^ ]*\) *\(".*"\)$/\1 \2/p' | sort)
actual=$(section binds | sort)
check "the default pair binds its 24 keys and nothing else" \
    '[ "$actual" = "$expected" ] && [ "$(echo "$actual" | wc -l)" -eq 24 ]'
check "the exec line runs the settings file" 'section "default pair" | grep -x "execing lunmar1.cfg" >/dev/null'
check "settings arrive" '[ "$(value variables cg_fov)" = 110 ] && [ "$(value variables sensitivity)" = 7 ]'
check "a config name with a space runs its settings file" \
    'section space | grep -x "execing my cfg1.cfg" >/dev/null && [ "$(value space sensitivity)" = 3 ]'
check "unquoted, the same name would not run" \
    'section unquoted | grep -x "exec <filename> : execute a script file" >/dev/null'
check "a Cyrillic config name runs its settings file" \
    'section cyrillic | grep -x "execing мой1.cfg" >/dev/null && [ "$(value cyrillic sensitivity)" = 5 ]'
usage=$(for s in "default pair" space unquoted cyrillic; do section "$s"; done | grep -c '^exec <filename>')
check "no exec line the save wrote fell apart" '[ "$usage" -eq 1 ]'
# Each edge name's two files hold "echo RAN_<index>"; a name runs when both run by the lines the
# bind list would use.
wrong=
verdicts=
while read -r index verdict; do
    ran=0
    for file in .cfg 1.cfg; do
        section "name $index $file" | grep -qx "RAN_$index" && ran=$((ran + 1))
    done
    verdicts+="$index:$ran/2 "
    if [ "$verdict" = runs ]; then [ "$ran" -eq 2 ] || wrong+="$index "; else [ "$ran" -lt 2 ] || wrong+="$index "; fi
done < <(tr -d '\r' <"$game/names.expected")
check "the save refuses exactly the names the engine cannot run (wrong: $wrong)" \
    '[ -z "$wrong" ] && [ -n "$verdicts" ]'
if [ -n "$window" ]; then
    check "the console key opens the console" 'grep -qx "CONSOLE_OPEN" "$log"'
    check "neither the console key nor Esc runs its binding" '! grep -q "^ESCAPE_BINDING_RAN\|^CONSOLE_BINDING_RAN" "$log"'
else
    check "the engine's window is found" false
fi

# The engine's own config in the program: each action gets the first key the engine lists for it
# (its list and its file both go by key number), each fed variable the engine's value.
written=$work/home/torvek/written.cfg
opened=$("$files_tool" --read "$written" 2>&1) || opened="READ FAILED: $opened"
wrong=
for action in $(tr -d '\r' <"$game/lunmar.cfg" | sed -n 's/^   bind .* "\(.*\)"$/\1/p' | tr ' ' '~'); do
    action=${action//\~/ }
    engine_key=$(section "played binds" | awk -v a="$action" '{ k = $1; c = $0; sub(/^[^ ]* "/, "", c); sub(/"$/, "", c); if (tolower(c) == tolower(a)) { print k; exit } }')
    program_key=$(echo "$opened" | sed -n "s/^bind $action=//p")
    [ "$engine_key" = "$program_key" ] || wrong+="$action: engine '$engine_key', program '$program_key'; "
done
check "the engine's own config gives the 24 actions their keys: $wrong" '[ -z "$wrong" ]'
wrong=
sets=$(echo "$opened" | grep -c '^set ')
while IFS='=' read -r variable program_value; do
    variable=${variable#set }
    engine_value=$(value "played variables" "$variable")
    [ "$engine_value" = "$program_value" ] || wrong+="$variable: engine '$engine_value', program '$program_value'; "
done < <(echo "$opened" | grep '^set ')
check "the engine's own config gives the 32 fed variables their values ($sets): $wrong" \
    '[ "$sets" -eq 32 ] && [ -z "$wrong" ]'
if [ -n "${TORVEK_KEEP_ENGINE_CONFIG:-}" ]; then cp "$written" "$TORVEK_KEEP_ENGINE_CONFIG"; fi

echo "What the engine does with the settings file:"
echo "  waits for a restart: $(section "default pair" | sed -n 's/ will be changed upon restarting\.$//p' | tr '\n' ' ')"
applied=
for name in $(section "default pair" | sed -n 's/ will be changed upon restarting\.$//p'); do
    file_value=$(tr -d '\r' <"$game/lunmar1.cfg" | awk -v n="$name" '$1 == "seta" && $2 == n { v = $0; sub(/^[^"]*"/, "", v); sub(/".*$/, "", v); print v }')
    [ "$(value "variables after vid_restart" "$name")" = "$file_value" ] && applied+="$name "
done
echo "  of these, vid_restart applies: $applied"
# A variable nothing registered is marked "?" by cvarlist. The game modules (cg_, g_) are not
# loaded without a map, so only the others say something about the engine.
unknown=$(tr -d '\r' <"$game/lunmar1.cfg" | awk '$1 == "seta" { print $2 }' | while read -r name; do
    section variables | grep "?[[:space:]]*$name \"" >/dev/null && echo "$name"; done)
echo "  unknown to the engine: $(echo "$unknown" | grep -v '^c\?g_' | tr '\n' ' ')"
echo "  left to the game modules: $(echo "$unknown" | grep -c '^c\?g_') variables"
echo "  console keys: $(value variables cl_consoleKeys)"
echo "Edge names, files run of two (see tests/engine_files.cpp): $verdicts"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
