#!/usr/bin/env bash
# Builds and runs every test: a short run of the picture decoder's fuzz target, the whole suite
# built with clang, under AddressSanitizer and UndefinedBehaviorSanitizer, and as players get it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test

export QT_QPA_PLATFORM=offscreen
status=0

echo "== fuzz target of the JPEG picture, a short run"
cmake -S "$root" -B "$root/build-fuzz" -DTORVEK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$root/build-fuzz" -j2 --target fuzz_jpeg
(cd "$root/build-fuzz" && ctest --output-on-failure -R fuzz_jpeg_smoke) || status=1

echo "== tests built with clang"
cmake -S "$root" -B "$root/build-clang" -DCMAKE_CXX_COMPILER=clang++-14 -DBUILD_TESTING=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-clang" -j2
(cd "$root/build-clang" && ctest --output-on-failure --no-tests=error) || status=1

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DTORVEK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-asan" -j2
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" ctest --output-on-failure) || status=1

echo "== tests"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2
(cd "$root/build" && ctest --output-on-failure) || status=1

exit $status
