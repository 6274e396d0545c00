#!/usr/bin/env bash
# Builds the program and starts it in the current directory, where it writes the config files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$root/build" -j2 --target torvek
exec "$root/build/torvek"
