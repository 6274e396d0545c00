#!/usr/bin/env bash
# Random keys, texts, clicks and wheel turns (tests/monkey.py) on the program under openbox on a
# virtual X server with a US and a Russian layout, run as a user of its own that may write only
# in its own home folder: a file dialog's context menu deletes and renames. It starts from a copy
# of itself beside that folder, so it reads nothing of the build or source tree, which may sit in
# a home folder of mode 0700. Fails at an end that is not an orderly exit, a sanitizer report, a
# hang, a file a save left behind, or a file of that user's outside its home folder.
#   monkey.sh PROGRAM LSAN_SUPPRESSIONS (--actions N | --seconds N) [--seed N]
set -euo pipefail
program=$1
suppressions=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
seed=$(( (RANDOM << 15) | RANDOM ))
limit=()
while [ $# -gt 0 ]; do
    case $1 in
        --seed) seed=$2; shift 2 ;;
        --actions | --seconds) limit=("$1" "$2"); shift 2 ;;
        *) echo "usage: $0 PROGRAM LSAN_SUPPRESSIONS (--actions N | --seconds N) [--seed N]" >&2
           exit 2 ;;
    esac
done
[ ${#limit[@]} -eq 2 ] || limit=(--actions 1000)

# A user id no account has and no other process uses: what it owns outside its home folder, the
# program made.
uid=$((50000 + $$ % 10000))
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null \
      || pgrep -u "$uid" >/dev/null; do
    uid=$((uid + 1))
done
as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
if ! refusal=$(unshare --mount --propagation private "${as_user[@]}" true 2>&1); then
    echo "SKIP: starting the program as user $uid in a mount namespace of its own was refused" \
         "(${refusal:-unshare failed}); run the test as root where unshare and setpriv" \
         "(util-linux) may mount"
    exit 77
fi

source "$here/xsession.sh"
# The program's own folder beside its home: under /tmp, whatever TMPDIR says, since a TMPDIR in a
# home folder of mode 0700 would keep that user out.
box=$(mktemp -d /tmp/torvek-monkey.XXXXXX)
trap 'xsession_end; rm -rf "$box"' EXIT
chmod 0755 "$box"
install -m 0755 "$program" "$box/torvek"
install -m 0644 "$suppressions" "$box/lsan.supp"
mkdir -m 0700 "$box/home" "$box/reports"
mkdir -m 0700 "$box/home/run" "$box/home/game"
# A game folder: the current folder is the game folder once it holds the game's config.
echo 'seta name "cat"' >"$box/home/game/q3config.cfg"
# The video page's screenshots, which the preview shows from the current folder.
cp -r "$here/../Images" "$box/home/game/"
chown -R "$uid:$uid" "$box/home" "$box/reports"

xsession_start
setxkbmap -layout us,ru -option grp:alt_shift_toggle
xsession_window_manager openbox || exit 1

# Where the program runs, nothing is writable but its home folder and reports (the box, bound in
# before the rest turns read-only) and /tmp, /var/tmp and /dev/shm of its own, which the system
# never sees: a player may pick /tmp as the game folder. Its /tmp holds the box and the X server's
# sockets.
cat >"$box/enter" <<'END'
set -e
box=$1
shift
mount -n -t tmpfs -o mode=0755,size=1m monkey /var/tmp
mkdir /var/tmp/box /var/tmp/x11
mount -n --bind "$box" /var/tmp/box
mount -n --bind /tmp/.X11-unix /var/tmp/x11
mount -n -o remount,bind,ro /var/tmp/x11
awk '$3 !~ /^(proc|sysfs|cgroup2?|devpts|mqueue|securityfs|debugfs|tracefs|pstore|bpf|fusectl|configfs|binfmt_misc|autofs|hugetlbfs)$/ && $2 !~ /\\/ { print $2 }' \
    /proc/self/mounts | while read -r target; do
    case $target in
        /var/tmp | /var/tmp/*) ;;
        *) mount -n -o remount,bind,ro "$target" ;;
    esac
done
mount -n -t tmpfs -o mode=1777,size=256m monkey /tmp
mkdir "$box" /tmp/.X11-unix
mount -n --move /var/tmp/box "$box"
mount -n --move /var/tmp/x11 /tmp/.X11-unix
umount -n /var/tmp
for shared in /var/tmp /dev/shm; do
    mount -n -t tmpfs -o mode=1777,size=256m monkey "$shared"
done
exec "$@"
END
sanitizers="log_path=$box/reports/sanitizer:abort_on_error=0"
start=(unshare --mount --propagation private /bin/sh "$box/enter" "$box"
       "${as_user[@]}" env -i
       HOME="$box/home" XDG_RUNTIME_DIR="$box/home/run" TMPDIR="$box/home/run"
       DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
       PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=disabled:
       ASAN_OPTIONS="$sanitizers:detect_leaks=1"
       UBSAN_OPTIONS="$sanitizers:print_stacktrace=1"
       LSAN_OPTIONS="suppressions=$box/lsan.supp"
       /bin/sh -c 'mkdir -p "$HOME/game" && cd "$HOME/game" && exec "$0"' "$box/torvek")

status=0
python3 "$here/monkey.py" --seed "$seed" "${limit[@]}" --home "$box/home" \
    --reports "$box/reports" -- "${start[@]}" || status=1

outside=$(find /tmp /var/tmp /dev/shm -xdev -user "$uid" -not -path "$box/*" 2>/dev/null || true)
if [ -n "$outside" ]; then
    echo "FAIL: the program's user owns files outside its home folder (seed $seed):"
    echo "$outside"
    status=1
fi
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
