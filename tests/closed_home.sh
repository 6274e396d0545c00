#!/usr/bin/env bash
# The save tests that start a copy of themselves as another user pass from a checkout in a home
# folder of mode 0700, as Debian makes them, which that user cannot enter: a copy of the source
# tree is built there, with this build's compiler and options, and its tst_save runs them: as it
# is, and with the file system without unnamed files preloaded (after TORVEK_PRELOAD_FIRST, a
# runtime that must come before it, where set).
#   closed_home.sh SOURCE_FOLDER CMAKE_OPTION...
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
source=$1
shift

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: not root, so the save tests start no process as another user: run the tests as root"
    exit 77
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 0700 "$home"
# The tree without its build folders (each holds a CMakeCache.txt) and without its history.
mkdir "$home/torvek"
for entry in "$source"/* "$source"/.[!.]*; do
    if [ -e "$entry" ] && [ "$(basename "$entry")" != .git ] && [ ! -e "$entry/CMakeCache.txt" ]
    then
        cp -r "$entry" "$home/torvek/"
    fi
done
cmake -S "$home/torvek" -B "$home/torvek/build" -DBUILD_TESTING=ON "$@" >"$home/configure.log" 2>&1 \
    || { cat "$home/configure.log"; exit 1; }
cmake --build "$home/torvek/build" -j2 --target tst_save no_unnamed_files >"$home/build.log" 2>&1 \
    || { cat "$home/build.log"; exit 1; }

# Runs tst_save's cases that run as user 65534, with the environment given.
run_as_nobody() {
    local output status refused
    set +e
    output=$(env "$@" "$home/torvek/build/tests/tst_save" failures \
        writableConfigInFolderThatTakesNoNewFile 2>&1)
    status=$?
    set -e
    echo "$output"
    refused=$(grep -m1 '^SKIP .*user 65534' <<<"$output" || true)
    if [ -n "$refused" ]; then
        echo "SKIP: ${refused#*) }"
        exit 77
    fi
    [ $status -eq 0 ] || exit 1
    # Seven cases run as user 65534; each child counts its own passes.
    grep -q '^Totals: [1-9][0-9]* passed, 0 failed, 0 skipped' <<<"$output" || exit 1
}
run_as_nobody
echo "== again, where unnamed files are refused"
run_as_nobody TORVEK_NO_UNNAMED_FILES=1 \
    LD_PRELOAD="${TORVEK_PRELOAD_FIRST:+$TORVEK_PRELOAD_FIRST:}$home/torvek/build/tests/libno_unnamed_files.so"
