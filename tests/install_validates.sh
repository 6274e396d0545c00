#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks what a desktop needs of it: the
# program, the desktop entry, the icon in three sizes, the screenshots and the AppStream metadata,
# all valid.
#   install_validates.sh BUILD_FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for file in bin/torvek share/applications/org.torvek.Torvek.desktop \
            share/metainfo/org.torvek.Torvek.metainfo.xml \
            share/icons/hicolor/16x16/apps/org.torvek.Torvek.png \
            share/icons/hicolor/32x32/apps/org.torvek.Torvek.png \
            share/icons/hicolor/128x128/apps/org.torvek.Torvek.png \
            share/torvek/Images/{1,2,3,4}.jpg; do
    [ -s "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
[ -x "$prefix/bin/torvek" ] || { echo "bin/torvek is not executable"; status=1; }
desktop-file-validate "$prefix/share/applications/org.torvek.Torvek.desktop" || status=1
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.torvek.Torvek.metainfo.xml" \
    || status=1
[ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
