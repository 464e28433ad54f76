# The bundles and factory presets to check, found in a build folder or an installed prefix, and
# copied into the check's own folder, which every host sees at the same path (the Debian roots
# have it mounted), so no host reads the user's plug-in folders or the build's own.
#
#   build folder:      plugins/Tovrel<Product>_artefacts/Release/{VST3,LV2}/ (LV2 under plugins/lv2/
#                      in builds with our own LV2 client), presets/{vst3,lv2}/
#   installed prefix:  lib/vst3/, lib/lv2/ (bundles and preset bundles), share/vst3/presets/Tovrel/
#
# After stage_bundles, for each product: plugin_name[product] (the bundles' name) and, under
# $stage: vst3/NAME.vst3, vst3-presets/Tovrel/NAME/*.vstpreset, lv2/NAME.lv2, lv2/NAME Presets.lv2.
products=("Tape" "Hexley Master")
declare -A plugin_name=()

# One path matching a glob, or nothing.
first_match() {
    [ $# -gt 0 ] && [ -e "$1" ] && echo "$1"
}

# "Hexley Master" -> the bundle of that format, from a build folder or a prefix.
bundle_in() {
    local bundles=$1 product=$2 format=$3
    if [ -d "$bundles/plugins" ]; then
        # Our own LV2 client builds its bundles under plugins/lv2/; older builds have them beside
        # the VST3s.
        first_match "$bundles/plugins/lv2/Tovrel${product// /}_artefacts/Release/${format^^}"/*."$format" \
            || first_match "$bundles/plugins/Tovrel${product// /}_artefacts/Release/${format^^}"/*."$format"
    else
        first_match "$bundles/lib/$format"/*" $product.$format"
    fi
}

presets_in() { # BUNDLES FORMAT NAME
    if [ -d "$1/plugins" ]; then
        [ "$2" = vst3 ] && echo "$1/presets/vst3/Tovrel/$3" || echo "$1/presets/lv2/$3 Presets.lv2"
    else
        [ "$2" = vst3 ] && echo "$1/share/vst3/presets/Tovrel/$3" || echo "$1/lib/lv2/$3 Presets.lv2"
    fi
}

stage_bundles() {
    local bundles=$1 product vst3 lv2 name
    mkdir -p "$stage/vst3" "$stage/vst3-presets/Tovrel" "$stage/lv2"
    for product in "${products[@]}"; do
        vst3=$(bundle_in "$bundles" "$product" vst3) || die "no VST3 bundle of $product in $bundles (is the build finished?)"
        lv2=$(bundle_in "$bundles" "$product" lv2) || die "no LV2 bundle of $product in $bundles"
        name=$(basename "$vst3" .vst3)
        plugin_name[$product]=$name
        cp -rL "$vst3" "$stage/vst3/"
        cp -rL "$lv2" "$stage/lv2/"
        cp -rL "$(presets_in "$bundles" vst3 "$name")" "$stage/vst3-presets/Tovrel/" \
            || die "no VST3 presets of $product in $bundles (build the *_Presets targets)"
        cp -rL "$(presets_in "$bundles" lv2 "$name")" "$stage/lv2/" \
            || die "no LV2 presets of $product in $bundles (build the *_Presets targets)"
    done
}
