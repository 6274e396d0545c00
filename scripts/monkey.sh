#!/usr/bin/env bash
# Random input on the program built with AddressSanitizer and UndefinedBehaviorSanitizer, for as
# long as asked (tests/monkey.sh; the test command runs 1,000 actions of it):
#   scripts/monkey.sh [--seconds N | --actions N] [--seed N]     (ten minutes unless told)
# A failure prints the seed and the last actions; the same seed makes the same random choices,
# though where they land depends on timing. The program runs as a user of its own, which needs
# root: sudo where this is not root.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test
cmake -S "$root" -B "$root/build-asan" -DBUILD_TESTING=ON -DTORVEK_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-asan" -j2 --target torvek
[ $# -gt 0 ] || set -- --seconds 600
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
exec "${sudo[@]}" "$root/tests/monkey.sh" "$root/build-asan/torvek" "$root/tests/lsan.supp" "$@"
