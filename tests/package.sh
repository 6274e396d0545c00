#!/usr/bin/env bash
# The Debian package.
#   package.sh BUILD_FOLDER build     cpack -G DEB into BUILD_FOLDER/package; checks what it holds
#                                     and what it depends on, that lintian finds no error, and
#                                     that cpack refuses a package that depends on nothing
#   package.sh BUILD_FOLDER install   installs it with apt-get into a throw-away root, checks that
#                                     its libraries resolve, purges it and checks nothing is left
# The throw-away root is this machine's own root seen through an overlay in a mount namespace of
# the test's own: what apt-get and dpkg write there goes to a temporary layer that ends with the
# test, and the packages the program needs are there already, so no network is used. It needs
# root, a mount namespace and overlay mounts; where the system refuses one, the test is skipped
# with one line that says which (a chroot, where / is no mount point, refuses the namespace).
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
build=$(cd "$1" && pwd)
mode=$2
folder=$build/package

case "$mode" in
build)
    rm -rf "$folder"
    cpack -G DEB -B "$folder" --config "$build/CPackConfig.cmake" >"$build/cpack.log" 2>&1 \
        || { cat "$build/cpack.log"; echo "0 passed, 1 failed"; exit 1; }
    deb=$(ls "$folder"/torvek_*.deb)
    status=0
    contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
    for file in /usr/bin/torvek /usr/share/applications/org.torvek.Torvek.desktop \
                /usr/share/metainfo/org.torvek.Torvek.metainfo.xml \
                /usr/share/icons/hicolor/{16x16,32x32,128x128}/apps/org.torvek.Torvek.png \
                /usr/share/torvek/Images/{1,2,3,4}.jpg /usr/share/doc/torvek/copyright \
                /usr/share/doc/torvek/changelog.gz /usr/share/man/man6/torvek.6.gz; do
        grep -qxF "$file" <<<"$contents" || { echo "the package lacks $file"; status=1; }
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libc6; do
        grep -q "\b$library\b" <<<"$depends" || { echo "no dependency on $library: $depends"; status=1; }
    done
    # Made without dpkg-shlibdeps, the package would depend on nothing: cpack refuses to make it.
    refused=$build/package-without-depends
    rm -rf "$refused"
    if cpack -G DEB -B "$refused" -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
            --config "$build/CPackConfig.cmake" >"$build/cpack-without-depends.log" 2>&1; then
        echo "cpack made a package without dependencies"; status=1
    elif ! grep -q 'names no Qt or no libjpeg' "$build/cpack-without-depends.log"; then
        cat "$build/cpack-without-depends.log"; echo "cpack failed for another reason"; status=1
    fi
    ! ls "$refused"/*.deb >/dev/null 2>&1 || { echo "left: $(ls "$refused"/*.deb)"; status=1; }
    rm -rf "$refused"
    # lintian refuses to be quiet about running as root; its findings are the lines with a tag.
    findings=$(lintian --pedantic --display-level '>=pedantic' "$deb" 2>&1 | grep '^[EWIPX]: ' || true)
    [ -n "$findings" ] && echo "lintian:" && echo "$findings"
    grep -q '^E: ' <<<"$findings" && { echo "lintian reports errors"; status=1; }
    [ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
    exit $status
    ;;
install)
    deb=$(ls "$folder"/torvek_*.deb 2>/dev/null | head -n1)
    [ -n "$deb" ] || { echo "no package in $folder: the test package_builds makes it"; exit 1; }
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: not root, so no throw-away root to install into: run the tests as root"
        exit 77
    fi
    # A mount namespace whose mounts stay in it needs / to be a mount point.
    if ! said=$(unshare --mount --propagation private true 2>&1); then
        echo "SKIP: the system refused a mount namespace (${said//$'\n'/ }): run the tests as root" \
             "outside a chroot, where / is a mount point (in a container, with CAP_SYS_ADMIN)"
        exit 77
    fi
    layer=$(mktemp -d)
    trap 'rm -rf "$layer"' EXIT
    cp "$deb" "$layer/"
    # Everything below runs in the namespace: its mounts, the overlay among them, end with it.
    set +e
    unshare --mount --propagation private bash -euo pipefail -s "$layer" "$(basename "$deb")" <<'EOF'
layer=$1
deb=$2
mkdir -p "$layer/layers"
if ! said=$(mount -t tmpfs tmpfs "$layer/layers" 2>&1); then
    echo "SKIP: the system refused a mount (${said//$'\n'/ }): run the tests as root with" \
         "CAP_SYS_ADMIN"
    exit 77
fi
mkdir -p "$layer/layers/upper" "$layer/layers/work" "$layer/root"
if ! said=$(mount -t overlay overlay \
        -o "lowerdir=/,upperdir=$layer/layers/upper,workdir=$layer/layers/work" "$layer/root" 2>&1)
then
    echo "SKIP: the system refused an overlay over / (${said//$'\n'/ }): run the tests where" \
         "the kernel has overlayfs and / is not itself an overlay"
    exit 77
fi
root=$layer/root
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount -t tmpfs tmpfs "$root/tmp"
cp "$layer/$deb" "$root/tmp/"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }

status=0
if ! in_root apt-get install -y "/tmp/$deb" >"$layer/install.log" 2>&1; then
    cat "$layer/install.log"; echo "apt-get install failed"; exit 1
fi
files=$(in_root dpkg -L torvek | while read -r path; do [ -d "$root$path" ] || echo "$path"; done)
in_root dpkg -s torvek | grep -qx 'Status: install ok installed' || { echo "not installed"; status=1; }
missing=$(in_root ldd /usr/bin/torvek | grep 'not found' || true)
[ -z "$missing" ] || { echo "libraries not found: $missing"; status=1; }
in_root desktop-file-validate /usr/share/applications/org.torvek.Torvek.desktop || status=1

if ! in_root apt-get purge -y torvek >"$layer/remove.log" 2>&1; then
    cat "$layer/remove.log"; echo "apt-get purge failed"; exit 1
fi
in_root dpkg -s torvek >/dev/null 2>&1 && { echo "still known to dpkg after the purge"; status=1; }
for file in $files /usr/share/torvek /usr/share/doc/torvek; do
    [ ! -e "$root$file" ] || { echo "left after the purge: $file"; status=1; }
done
exit $status
EOF
    status=$?
    set -e
    [ $status -eq 77 ] && exit 77
    [ $status -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
    exit $status
    ;;
*)
    echo "usage: $0 BUILD_FOLDER build|install" >&2
    exit 2
    ;;
esac
