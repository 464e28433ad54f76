#!/usr/bin/env bash
# Installs the Tovrel Brannoch plug-ins, factory presets and programs from this unpacked tarball
# into the user's own folders (no root needed), or removes exactly those again with --uninstall.
# What counts as ours is read from the tarball itself, so nothing else in the shared plug-in
# folders is ever replaced or removed.
set -euo pipefail
shopt -s nullglob

readonly company="Tovrel"
readonly package="tovrel-brannoch"

tarball_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly tarball_dir

: "${HOME:?install.sh: HOME is not set}"
readonly vst3_dir="$HOME/.vst3"
readonly lv2_dir="$HOME/.lv2"
readonly presets_dir="$HOME/.vst3/presets/$company"
readonly bin_dir="$HOME/.local/bin"

# Where the Debian package puts the same bundles and presets. A second copy with the same identity
# confuses hosts (which one loads is up to the host), so installing warns about it. The prefix can
# be changed to try the warning out without a system-wide install.
readonly system_prefix="${TOVREL_BRANNOCH_SYSTEM_PREFIX:-/usr}"
readonly system_vst3_dir="$system_prefix/lib/vst3"
readonly system_lv2_dir="$system_prefix/lib/lv2"
readonly system_presets_dir="$system_prefix/share/vst3/presets/$company"

usage() {
    cat <<EOF
usage: bash install.sh [--uninstall]

Installs the Tovrel Brannoch plug-ins and programs for the current user, without root:

  vst3/*.vst3                  -> $vst3_dir/
  lv2/*.lv2                    -> $lv2_dir/
  presets/Tovrel/<product>/    -> $presets_dir/<product>/
  bin/brannoch-render,
  bin/tovrel-brannoch-tape     -> $bin_dir/

An existing copy of one of these bundles or programs is replaced as a whole; factory presets
replace presets of the same name and leave your own presets beside them alone. Nothing else in
those folders is touched.

  --uninstall   remove what this tarball installs: its bundles, its factory presets (your own
                presets stay), its two programs, and the folders above that are left empty
  -h, --help    show this text
EOF
}

fail() {
    echo "install.sh: $*" >&2
    exit 1
}

say() {
    echo "$*"
}

# --- what this tarball holds -------------------------------------------------------------------

vst3_bundles() {
    local bundle
    for bundle in "$tarball_dir"/vst3/*.vst3; do
        basename "$bundle"
    done
}

lv2_bundles() {
    local bundle
    for bundle in "$tarball_dir"/lv2/*.lv2; do
        basename "$bundle"
    done
}

preset_products() {
    local folder
    for folder in "$tarball_dir/presets/$company"/*/; do
        basename "$folder"
    done
}

preset_files_of() {
    local product="$1" file
    for file in "$tarball_dir/presets/$company/$product"/*.vstpreset; do
        basename "$file"
    done
}

programs() {
    local program
    for program in "$tarball_dir"/bin/*; do
        [[ -f "$program" ]] && basename "$program"
    done
    return 0
}

# Refuses before anything is changed when the tarball is incomplete, so a damaged download never
# leaves half an installation.
require_tarball_layout() {
    [[ -n "$(vst3_bundles)" ]] || fail "no VST3 bundles in $tarball_dir/vst3/"
    [[ -n "$(lv2_bundles)" ]] || fail "no LV2 bundles in $tarball_dir/lv2/"
    [[ -n "$(preset_products)" ]] || fail "no presets in $tarball_dir/presets/$company/"
    [[ -n "$(programs)" ]] || fail "no programs in $tarball_dir/bin/"
}

# --- installing ----------------------------------------------------------------------------------

# Copies beside the old copy first and swaps only once the copy is complete: a failed copy (full
# disk) leaves the previous installation working.
replace_whole() {
    local source="$1" target_dir="$2"
    local name target staging
    name="$(basename "$source")"
    target="$target_dir/$name"
    staging="$target_dir/.$name.installing"
    mkdir -p "$target_dir"
    rm -rf -- "$staging"
    cp -R -- "$source" "$staging"
    rm -rf -- "$target"
    mv -- "$staging" "$target"
}

install_bundles() {
    local name
    while IFS= read -r name; do
        replace_whole "$tarball_dir/vst3/$name" "$vst3_dir"
        say "installed $vst3_dir/$name"
    done < <(vst3_bundles)
    while IFS= read -r name; do
        replace_whole "$tarball_dir/lv2/$name" "$lv2_dir"
        say "installed $lv2_dir/$name"
    done < <(lv2_bundles)
}

# A product's preset folder is also where hosts save the user's own presets, so it is never
# replaced as a whole: only our files are copied in.
install_presets() {
    local product file count
    while IFS= read -r product; do
        mkdir -p "$presets_dir/$product"
        count=0
        while IFS= read -r file; do
            cp -- "$tarball_dir/presets/$company/$product/$file" "$presets_dir/$product/$file"
            count=$((count + 1))
        done < <(preset_files_of "$product")
        say "installed $count factory presets into $presets_dir/$product/"
    done < <(preset_products)
}

install_programs() {
    local name
    while IFS= read -r name; do
        replace_whole "$tarball_dir/bin/$name" "$bin_dir"
        chmod 755 "$bin_dir/$name"
        say "installed $bin_dir/$name"
    done < <(programs)
}

system_copies() {
    local name product
    while IFS= read -r name; do
        [[ -e "$system_vst3_dir/$name" ]] && echo "$system_vst3_dir/$name"
    done < <(vst3_bundles)
    while IFS= read -r name; do
        [[ -e "$system_lv2_dir/$name" ]] && echo "$system_lv2_dir/$name"
    done < <(lv2_bundles)
    while IFS= read -r product; do
        [[ -e "$system_presets_dir/$product" ]] && echo "$system_presets_dir/$product"
    done < <(preset_products)
    return 0
}

warn_about_system_copies() {
    local copies copy
    copies="$(system_copies)"
    [[ -z "$copies" ]] && return 0
    {
        echo
        echo "install.sh: warning: the same plug-ins are also installed system-wide:"
        while IFS= read -r copy; do
            echo "    $copy"
        done <<<"$copies"
        echo "Hosts then see two copies of each plug-in and may load either. Keep one: remove the"
        echo "system-wide copy (sudo apt remove $package) or this one (bash install.sh --uninstall)."
    } >&2
}

warn_when_bin_dir_not_on_path() {
    case ":$PATH:" in
        *":$bin_dir:"*) ;;
        *) echo "note: $bin_dir is not on your PATH; add it to run brannoch-render by name" ;;
    esac
}

install_all() {
    require_tarball_layout
    install_bundles
    install_presets
    install_programs
    warn_about_system_copies
    warn_when_bin_dir_not_on_path
    say "done: rescan plug-ins in your host"
}

# --- uninstalling --------------------------------------------------------------------------------

remove_path() {
    local path="$1"
    if [[ -e "$path" || -L "$path" ]]; then
        rm -rf -- "$path"
        say "removed $path"
    fi
}

uninstall_bundles() {
    local name
    while IFS= read -r name; do
        remove_path "$vst3_dir/$name"
        remove_path "$vst3_dir/.$name.installing"
    done < <(vst3_bundles)
    while IFS= read -r name; do
        remove_path "$lv2_dir/$name"
        remove_path "$lv2_dir/.$name.installing"
    done < <(lv2_bundles)
}

# Removes a factory preset only while it is still ours byte for byte: a file the user saved over
# it under the same name is their work and stays.
uninstall_presets() {
    local product file installed
    while IFS= read -r product; do
        [[ -d "$presets_dir/$product" ]] || continue
        while IFS= read -r file; do
            installed="$presets_dir/$product/$file"
            [[ -f "$installed" ]] || continue
            if cmp -s -- "$installed" "$tarball_dir/presets/$company/$product/$file"; then
                rm -f -- "$installed"
            else
                say "kept $installed: it differs from the factory preset"
            fi
        done < <(preset_files_of "$product")
        say "removed the factory presets from $presets_dir/$product/"
        remove_folder_if_empty "$presets_dir/$product"
    done < <(preset_products)
}

uninstall_programs() {
    local name
    while IFS= read -r name; do
        remove_path "$bin_dir/$name"
        remove_path "$bin_dir/.$name.installing"
    done < <(programs)
}

remove_folder_if_empty() {
    local folder="$1"
    if [[ -d "$folder" ]] && rmdir -- "$folder" 2>/dev/null; then
        say "removed empty folder $folder"
    fi
    return 0
}

# Innermost first, so a folder emptied by removing its last subfolder goes too.
remove_folders_left_empty() {
    local folder
    for folder in "$presets_dir" "$vst3_dir/presets" "$vst3_dir" "$lv2_dir" "$bin_dir" "$HOME/.local"; do
        remove_folder_if_empty "$folder"
    done
}

uninstall_all() {
    require_tarball_layout
    uninstall_bundles
    uninstall_presets
    uninstall_programs
    remove_folders_left_empty
    say "done"
}

main() {
    case "$#:${1:-}" in
        0:) install_all ;;
        1:--uninstall) uninstall_all ;;
        1:-h | 1:--help) usage ;;
        *)
            usage >&2
            exit 2
            ;;
    esac
}

main "$@"
