# Qtractor, LV2, under Xvfb and a dummy JACK server, driven by qtractor-check.py: each product
# put on an audio track of a session that Qtractor opens and saves through its File menu, then
# reopens and saves again. What Qtractor saves for the plug-in is what it keeps and shows on its
# generic page, so each parameter's value there is compared with the parameter's default.
# Qtractor applies presets only from its plug-in window, which key presses cannot reach reliably,
# so presets are not checked. Its VST3 host is left for another day.

# "heat 0.5 (want 0)" for each parameter Qtractor keeps otherwise than its default, or OK.
qtractor_values_cell() { # RESULTS STEP
    awk -F '\t' -v step="$2" '
        $1 == "value" && $2 == step {
            total++
            if ($4 == "") { missing++; next }
            if ($5 != "" && ($4 - $5 > 1e-4 || $5 - $4 > 1e-4)) wrong = wrong (wrong == "" ? "" : ", ") $3 " " $4 " (want " $5 ")"
        }
        END {
            if (total == 0) { print "no parameters"; exit }
            if (missing == total) { print "none of " total " parameters kept"; exit }
            if (wrong == "" && missing == 0) { print "OK: " total " parameters at their defaults"; exit }
            print (missing ? missing " of " total " not kept" (wrong == "" ? "" : ", ") : "") wrong
        }' "$1"
}

# check_qtractor VERSION [RUNNER...]
check_qtractor() {
    local version=$1
    shift
    local product dir loaded reopened error dialogs shown reopen
    for product in "${products[@]}"; do
        dir="$work/qtractor-${product// /}"
        mkdir -p "$dir"
        "$@" python3 "$lua_dir/qtractor-check.py" run "$dir" "$stage/lv2" "${plugin_name[$product]}.lv2" \
            > "$dir/results" 2> "$dir/stderr" || true
        cp "$dir/results" "$report_dir/qtractor-${product// /}.txt"
        [ -f "$dir/qtractor.log" ] && cp "$dir/qtractor.log" "$report_dir/qtractor-${product// /}.log"
        loaded=$(awk -F '\t' '$1 == "loaded" { print $2 }' "$dir/results")
        reopened=$(awk -F '\t' '$1 == "reopened" { print $2 }' "$dir/results")
        error=$(awk -F '\t' '$1 == "error" { print $2; exit }' "$dir/results")
        dialogs=$(awk -F '\t' '$1 == "dialog" { printf "%s%s", (n++ ? ", " : ""), $2 }' "$dir/results")
        if ! grep -q '^opened' "$dir/results"; then
            add_summary_row Qtractor "$version" LV2 "$product" "no: ${error:-Qtractor did not open the session}" \
                - n/a n/a n/a - "${dialogs:+dialogs: $dialogs}"
            continue
        fi
        if [ "$loaded" != yes ]; then
            add_summary_row Qtractor "$version" LV2 "$product" "no: ${error:-the saved session lost the plug-in}" \
                - n/a n/a n/a - "${dialogs:+dialogs: $dialogs}"
            continue
        fi
        shown=$(qtractor_values_cell "$dir/results" loaded)
        if [ "$reopened" = yes ]; then
            reopen=$(qtractor_values_cell "$dir/results" reopened)
        else
            reopen="no: ${error:-the reopened session lost the plug-in}"
        fi
        add_summary_row Qtractor "$version" LV2 "$product" OK "$shown" "n/a (window only)" n/a n/a "$reopen" \
            "${dialogs:+dialogs: $dialogs}"
    done
    summary_notes+=("Qtractor $version: its sessions' findings and output in $report_dir/qtractor-*")
}
