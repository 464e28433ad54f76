# Throwaway Debian roots for the hosts this machine's Debian does not ship, made with mmdebstrap
# (as root, from Debian's mirrors: about a minute for a minimal root, a few with the hosts) and
# kept under build/host-check/ between runs; --fresh-roots makes them afresh. A root records the
# packages it was made with, and is made again when the list changes.
roots_dir="$repo/build/host-check"

ensure_mmdebstrap() {
    command -v mmdebstrap > /dev/null && return
    apt-get install -y --no-install-recommends mmdebstrap \
        || { apt-get update && apt-get install -y --no-install-recommends mmdebstrap; }
}

# Never follows a mount into the host: a root is only removed with nothing mounted in it.
remove_root() {
    local root=$1
    [ -e "$root" ] || return 0
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        die "$root still has something mounted in it; not removing it"
    fi
    rm -rf --one-file-system "$root"
}

# ensure_root SUITE PACKAGE... : sets root_dir to a root of SUITE holding the packages.
ensure_root() {
    local suite=$1
    shift
    local packages
    packages=$(IFS=,; echo "$*")
    root_dir="$roots_dir/$suite-root"
    local had
    had=$(cat "$root_dir/.host-check-packages" 2> /dev/null || true)
    if [ -z "$fresh_roots" ] && [ "$had" = "$packages" ]; then
        return
    fi
    if [ -z "$fresh_roots" ] && [ -n "$had" ]; then
        add_to_root "$root_dir" "$@" && return
    fi
    [ "$(id -u)" -eq 0 ] || die "making a Debian root needs root (mmdebstrap, chroot, mounts)"
    ensure_mmdebstrap
    echo "host-check: making a Debian $suite root with $packages (a few minutes)" >&2
    remove_root "$root_dir"
    remove_root "$root_dir.new"
    mkdir -p "$roots_dir"
    mmdebstrap --variant=minbase --include="$packages" "$suite" "$root_dir.new" \
        > "$roots_dir/$suite-mmdebstrap.log" 2>&1 \
        || die "mmdebstrap failed; see $roots_dir/$suite-mmdebstrap.log"
    echo "$packages" > "$root_dir.new/.host-check-packages"
    mv "$root_dir.new" "$root_dir"
}

# Installs what a kept root lacks, rather than making it again; fails when apt cannot.
add_to_root() {
    local root=$1
    shift
    echo "host-check: adding $* to $root" >&2
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    "$lua_dir/in-root" "$root" "$work" sh -c 'apt-get update -q && apt-get install -y --no-install-recommends "$@"' \
        sh "$@" > "$roots_dir/$(basename "$root")-add.log" 2>&1 || return 1
    (IFS=,; echo "$*") > "$root/.host-check-packages"
}

# A package's version inside a root: "3.7.3+dfsg-2" -> "3.7.3".
version_in_root() {
    chroot "$1" dpkg-query -W -f '${Version}' "$2" 2> /dev/null | sed -E 's/^[0-9]+://; s/[+~-].*//'
}
