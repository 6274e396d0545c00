#!/usr/bin/env bash
# Builds and runs every test: a short run of the picture decoder's fuzz target, the whole suite
# built with clang, under AddressSanitizer and UndefinedBehaviorSanitizer, and as players get it.
# Every build folder is configured with the tests on, whatever it held before (scripts/run.sh
# configures build/ without them), and a run that finds no test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

configure() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DBUILD_TESTING=ON "$@" >/dev/null
}

# ctest in a build folder; fails unless its summary counts at least one test.
run_tests() {
    local dir=$1
    shift
    local log status=0
    log=$(mktemp)
    (cd "$dir" && ctest --output-on-failure --no-tests=error "$@") | tee "$log" || status=1
    # The summary reads "100% tests passed, 0 tests failed out of 42".
    if ! grep -Eq 'tests failed out of [1-9][0-9]*' "$log"; then
        echo "No test ran in $dir." >&2
        status=1
    fi
    rm -f "$log"
    return $status
}

main() {
    "$root/scripts/deps.sh" test

    export QT_QPA_PLATFORM=offscreen
    # The window tests look windows up by their Russian titles, which needs a UTF-8 locale.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    local status=0

    echo "== fuzz targets of the JPEG picture and the config reader, a short run each"
    configure "$root/build-fuzz" -DTORVEK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14
    cmake --build "$root/build-fuzz" -j2 --target fuzz_jpeg fuzz_config
    run_tests "$root/build-fuzz" -R 'fuzz_(jpeg|config)_smoke' || status=1

    echo "== tests built with clang"
    configure "$root/build-clang" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$root/build-clang" -j2
    run_tests "$root/build-clang" || status=1

    echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
    configure "$root/build-asan" -DTORVEK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    cmake --build "$root/build-asan" -j2
    # Every program under the sanitizers reads the suppressions, the save tests' copies that run
    # as another user too, who may not enter the checkout: they get a copy of their own.
    local suppressions
    suppressions=$(mktemp)
    cp "$root/tests/lsan.supp" "$suppressions"
    chmod 0644 "$suppressions"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$suppressions" run_tests "$root/build-asan" || status=1
    rm -f "$suppressions"

    echo "== tests"
    configure "$root/build"
    cmake --build "$root/build" -j2
    run_tests "$root/build" || status=1

    echo "== sources formatted as .clang-format says"
    cmake --build "$root/build" --target format-check || status=1

    return $status
}

# Sourced by the set-up's own test for configure and run_tests alone.
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    main "$@"
fi
