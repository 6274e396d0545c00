#!/usr/bin/env bash
# The save tests that start a copy of themselves as another user pass from a checkout in a home
# folder of mode 0700, as Debian makes them, which that user cannot enter: a copy of the source
# tree is built there, with this build's compiler and options, and its tst_save runs them.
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
cmake --build "$home/torvek/build" -j2 --target tst_save >"$home/build.log" 2>&1 \
    || { cat "$home/build.log"; exit 1; }

set +e
output=$("$home/torvek/build/tests/tst_save" failures writableConfigInFolderThatTakesNoNewFile 2>&1)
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
