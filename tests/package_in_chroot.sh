#!/usr/bin/env bash
# package_installs where / is not a mount point, as in a chroot: it is skipped with one line
# that says why, instead of failing. Where this test itself runs in such a place it runs the
# package test as it is; elsewhere it makes one, a chroot whose root is a plain folder holding
# this system's /usr and /etc, and runs it there.
#   package_in_chroot.sh PACKAGE_SH
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
script=$1

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: not root, so no chroot to run the package test in: run the tests as root"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The package test looks for a package before anything else; this one is never installed.
mkdir -p "$work/build/package"
touch "$work/build/package/torvek_0_amd64.deb"
cp "$script" "$work/package.sh"

# Prints what the package test said and checks it: a skip, in one line, that names the refusal.
expect_skip() {
    local output=$1 status=$2
    echo "$output"
    if [ "$status" -ne 77 ]; then
        echo "the package test ended with $status, not skipped (77)"; exit 1
    fi
    if [ "$(wc -l <<<"$output")" -ne 1 ] || ! grep -q '^SKIP: .*mount namespace.*: run ' <<<"$output"
    then
        echo "the package test did not say in one line which refusal skipped it"; exit 1
    fi
}

set +e
refusal=$(unshare --mount --propagation private true 2>&1)
refused=$?
set -e
if [ $refused -ne 0 ]; then
    echo "here the system already refuses a mount namespace: $refusal"
    set +e
    output=$(bash "$work/package.sh" "$work/build" install 2>&1)
    status=$?
    set -e
    expect_skip "$output" $status
    exit 0
fi

set +e
output=$(unshare --mount --propagation private bash -euo pipefail -s "$work" <<'INNER' 2>&1
work=$1
# The new root is a folder on a tmpfs, not a mount point of its own.
mkdir "$work/fs"
mount -t tmpfs tmpfs "$work/fs"
root=$work/fs/root
mkdir -p "$root"/{usr,etc,proc,dev,tmp,build}
chmod 1777 "$root/tmp"
for top in bin sbin lib lib32 lib64 libx32; do
    if [ -L "/$top" ]; then
        cp -P "/$top" "$root/$top"
    elif [ -d "/$top" ]; then
        mkdir "$root/$top" && mount --bind -o ro "/$top" "$root/$top"
    fi
done
mount --bind -o ro /usr "$root/usr"
mount --bind -o ro /etc "$root/etc"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
cp -r "$work/build/package" "$root/build/"
cp "$work/package.sh" "$root/package.sh"
exec chroot "$root" /bin/bash /package.sh /build install
INNER
)
status=$?
set -e
expect_skip "$output" $status
