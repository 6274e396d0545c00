#!/usr/bin/env bash
# The test script's own set-up: in a build folder first configured without tests, as
# scripts/run.sh leaves build/, a test run must fail, and once the script has configured the
# folder, ctest must find tests there. A window test passes with no environment at all: the test
# scripts set the locale and display they need themselves.
#   setup_test.sh SOURCE_FOLDER PROGRAM
set -euo pipefail
root=$1
program=$2
# shellcheck source=../scripts/test.sh
source "$root/scripts/test.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$work" -DBUILD_TESTING=OFF >/dev/null
if run_tests "$work" >"$work/first.log" 2>&1; then
    echo "a run in a folder without tests passed:" >&2
    cat "$work/first.log" >&2
    exit 1
fi

configure "$work"
count=$(cd "$work" && ctest -N | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p')
if [ "${count:-0}" -eq 0 ]; then
    echo "no tests after configuring" >&2
    exit 1
fi
echo "$count tests after configuring"

# Only the sanitizers' own options pass, where the build has them.
sanitizers=()
for option in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!option:-}" ] && sanitizers+=("$option=${!option}")
done
if ! env -i PATH="$PATH" "${sanitizers[@]}" "$root/tests/e2e_save.sh" "$program" "$root/tests/data" \
    >"$work/bare.log" 2>&1; then
    echo "a window test failed without an environment:" >&2
    cat "$work/bare.log" >&2
    exit 1
fi
echo "a window test passes without an environment"
