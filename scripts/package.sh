#!/usr/bin/env bash
# Builds the Debian package in build-package/: installs what building it needs, builds the
# program as players get it and packs it. cpack refuses a package that names no Qt or no libjpeg
# among its dependencies; lintian checks the package where it is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package
"$root/scripts/deps.sh" package
cmake -S "$root" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
rm -f "$build"/torvek_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/torvek_*.deb)
echo "Depends: $(dpkg-deb --field "$deb" Depends)"
if command -v lintian >/dev/null 2>&1; then
    # Its findings are the lines with a tag; it refuses to be quiet about running as root.
    findings=$(lintian "$deb" 2>&1 | grep '^[EWIPX]: ' || true)
    [ -z "$findings" ] || echo "$findings"
    if grep -q '^E: ' <<<"$findings"; then
        echo "lintian finds errors in $deb" >&2
        exit 1
    fi
    echo "lintian finds no error."
fi
echo "Made ${deb#"$root"/}"
