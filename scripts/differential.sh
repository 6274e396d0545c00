#!/usr/bin/env bash
# The engine against the config reader at length: rounds of generated scripts, each with a seed of
# its own drawn at random, through the engine and the reader (tests/engine_differential.sh). Stops
# at the first round with a difference and prints its seed; the test command's own run has a
# fixed seed.
#   scripts/differential.sh [ROUNDS [SCRIPTS [--without KINDS]]]   (default: 10 rounds of 2000)
# Builds the test program in build/ first. TORVEK_KEEP_SCRIPTS=FOLDER keeps a failed round.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-10} count=${2:-2000}
shift 2 2>/dev/null || shift $#

cmake -S "$root" -B "$root/build" -DBUILD_TESTING=ON >/dev/null &&
    cmake --build "$root/build" --target differential -j2 >/dev/null || exit 1

for ((round = 1; round <= rounds; round++)); do
    seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')
    echo "round $round of $rounds: seed $seed, $count scripts"
    "$root/tests/engine_differential.sh" "$root/build/tests/differential" "$seed" "$count" "$@" \
        >"$root/build/differential.log" 2>&1
    status=$?
    grep -a -v '^\^3' "$root/build/differential.log" | grep -a '^script\|^  \|scripts,\|SKIP' | tail -n 40
    case $status in
    0) ;;
    77) exit 77 ;;
    *)
        echo "difference with seed $seed: tests/engine_differential.sh build/tests/differential $seed $count $*"
        exit 1
        ;;
    esac
done
echo "$rounds rounds of $count scripts: no difference"
