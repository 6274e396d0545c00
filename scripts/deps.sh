#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, where they are missing.
#   deps.sh run    building and running the program
#   deps.sh package  also what building the Debian package needs (dpkg-shlibdeps, file)
#   deps.sh test   also the tests: virtual X server, window managers and key presses, clang and
#                  clang-format, the accessibility bus, the install validators, the game engine
#                  and the package tools (dpkg-shlibdeps, file, lintian), gdb for the stacks of
#                  a hang
#   deps.sh bench  also djpeg, the reference decoder of the benchmark, and valgrind
set -euo pipefail

packages=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libjpeg62-turbo-dev fonts-wine
          libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev)
case "${1:-run}" in
    run) ;;
    package) packages+=(dpkg-dev file) ;;
    test) packages+=(xvfb xdotool util-linux clang-14 libclang-rt-14-dev clang-format
                     openbox icewm wmctrl x11-utils dbus at-spi2-core python3-pyatspi
                     desktop-file-utils appstream ioquake3 libgl1-mesa-dri strace
                     dpkg-dev file lintian x11-xkb-utils gdb) ;;
    bench) packages+=(xvfb xdotool libjpeg-turbo-progs valgrind) ;;
    shots) packages+=(xvfb xdotool imagemagick) ;;
    *) echo "usage: $0 run|package|test|bench|shots" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages: ${missing[*]}" >&2
            echo "Installing them needs root. As root, run:" >&2
            echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=sudo
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
