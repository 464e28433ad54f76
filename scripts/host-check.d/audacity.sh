# Audacity, LV2 only (Debian builds it without VST3), driven through its scripting pipe under Xvfb
# by audacity-check.py: for each product, whether Audacity lists the effect and which controls it
# offers, then the sound of a -18 dBFS 440 Hz tone through it with the amount (heat) at 1 and
# through its factory preset. Each output's peak is compared with our own renderer's on the same
# tone, or, without a renderer, with the Tape's -14.4 dBFS at heat 1. Audacity applies effects
# to the audio itself, so there is no automation or reopened effect to check.

declare -A audacity_preset=([Tape]="Hot Tape" ["Hexley Master"]="Loud Master")
declare -A render_product=([Tape]=tape ["Hexley Master"]=master)
# The Tape at heat 1 on a -18 dBFS 440 Hz tone, the figure to meet without a renderer.
readonly tape_heat_1_peak_dbfs=-14.4
readonly sound_tolerance_db=0.2

# Our own offline renderer, for the reference peaks: the checked build's, an installed one's, or
# this checkout's build.
find_renderer() {
    local candidate
    for candidate in "${HOST_CHECK_RENDER:-}" "$bundles/tools/render/render" "$bundles/bin/brannoch-render" \
        "$repo/build/release/tools/render/render"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            echo "$candidate"
            return
        fi
    done
}

peak_of() { python3 "$lua_dir/audacity-check.py" peak "$1"; }

# The peak our renderer gives the tone with the product set as ARGS, or nothing.
reference_peak() { # TONE PRODUCT RENDER_ARGS...
    local tone=$1 product=$2 out
    shift 2
    local renderer
    renderer=$(find_renderer)
    [ -n "$renderer" ] || return 0
    out="${tone%.wav}-reference-${product// /}-$RANDOM.wav"
    "$renderer" --product "${render_product[$product]}" "$@" --force "$tone" "$out" > /dev/null 2>&1 || return 0
    peak_of "$out"
}

# "OK: -14.40 dBFS" or "-12.00 dBFS, want -14.40", from an exported result and its reference.
sound_cell() { # WAV WANT
    local wav=$1 want=$2 got
    [ -n "$wav" ] && [ -f "$wav" ] || { echo "no output"; return; }
    got=$(peak_of "$wav")
    if [ -z "$want" ]; then
        echo "peak $got dBFS, no reference"
    elif awk -v a="$got" -v b="$want" -v t="$sound_tolerance_db" 'BEGIN { d = a - b; exit !(d <= t && d >= -t) }'; then
        echo "OK: peak $got dBFS"
    else
        echo "peak $got dBFS, want $want"
    fi
}

# check_audacity VERSION [RUNNER...]
check_audacity() {
    local version=$1
    shift
    local dir="$work/audacity-$version" specs=() product
    mkdir -p "$dir"
    for product in "${products[@]}"; do
        specs+=("$product=${plugin_name[$product]}=${audacity_preset[$product]}")
    done
    "$@" python3 "$lua_dir/audacity-check.py" run "$dir" "$stage/lv2" "${specs[@]}" > "$dir/results" 2> "$dir/stderr" || true
    cp "$dir/results" "$report_dir/audacity-$version.txt"
    [ -f "$dir/audacity.log" ] && cp "$dir/audacity.log" "$report_dir/audacity-$version.log"

    local error tone
    error=$(awk -F '\t' '$1 == "error" { print $2; exit }' "$dir/results")
    tone=$(awk -F '\t' '$1 == "tone" { print $2; exit }' "$dir/results")
    for product in "${products[@]}"; do
        audacity_add_row "$version" "$product" "$dir" "$error" "$tone"
    done
    summary_notes+=("Audacity $version: its replies and output in $report_dir/audacity-$version.txt and .log")
}

audacity_add_row() {
    local version=$1 product=$2 dir=$3 error=$4 tone=$5
    local id keys reason amount_wav preset_wav loads shown sound preset want_amount="" want_preset=""
    # Fields one by one: read would merge the empty ones a tab leaves.
    field() { awk -F '\t' -v kind="$1" -v p="$product" -v n="$2" '$1 == kind && $2 == p { print $n; exit }' "$dir/results"; }
    id=$(field effect 3) keys=$(field effect 4) reason=$(field effect 5)
    if [ -z "$id" ]; then
        loads="no: ${reason:-${error:-Audacity gave no answer}}"
        if [ "$(field registry 3)" = 0 ]; then
            loads+=", its plug-in check found it invalid"
        fi
        add_summary_row Audacity "$version" LV2 "$product" "$loads" - - n/a - n/a "${error:+$error}"
        return
    fi
    amount_wav=$(awk -F '\t' -v p="$product:amount" '$1 == "applied" && $2 == p { print $3 }' "$dir/results")
    preset_wav=$(awk -F '\t' -v p="$product:preset" '$1 == "applied" && $2 == p { print $3 }' "$dir/results")
    if [ -n "$tone" ] && [ -f "$tone" ]; then
        want_amount=$(reference_peak "$tone" "$product" --set heat=1)
        want_preset=$(reference_peak "$tone" "$product" --preset "${audacity_preset[$product]}")
    fi
    if [ -z "$want_amount" ] && [ "$product" = Tape ]; then
        want_amount=$tape_heat_1_peak_dbfs want_preset=$tape_heat_1_peak_dbfs
    fi
    if [ -z "$keys" ]; then
        shown="n/a: its scripting lists no LV2 controls"
    elif [[ ,$keys, == *,heat,* ]]; then
        shown="OK: its controls include heat"
    else
        shown="no heat control; offers: $keys"
    fi
    sound="heat 1: $(sound_cell "$amount_wav" "$want_amount")"
    if [ -n "$preset_wav" ]; then
        preset="${audacity_preset[$product]}: $(sound_cell "$preset_wav" "$want_preset")"
    else
        preset="${audacity_preset[$product]}: $(awk -F '\t' -v p="$product:preset" \
            '$1 == "applied" && $2 == p { print $4 }' "$dir/results")"
    fi
    # The cells read "heat 1: OK: ..."; a passing one is written "OK, heat 1: ...".
    [[ $sound == *": OK: "* ]] && sound="OK, ${sound/: OK: /: }"
    [[ $preset == *": OK: "* ]] && preset="OK, ${preset/: OK: /: }"
    add_summary_row Audacity "$version" LV2 "$product" OK "$shown" "$preset" n/a "$sound" n/a "${error:+$error}"
}
