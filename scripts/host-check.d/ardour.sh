# Ardour, headless (ardourN-lua on the dummy audio backend), checking the Tape and the Hexley
# Master as VST3 and as LV2. For each it puts the plug-in on a track of a new session, lists the
# presets Ardour sees, loads every factory preset through Ardour's own preset call (each must
# return within a second), automates the Tape amount and plays it, then saves, reopens and plays
# again. After each step it compares what Ardour's own controls show, and what the plug-in itself
# holds (read from the state Ardour has it save into the session), with what is expected.
# Each session runs in a child process that is killed when a preset load hangs, so a frozen Ardour
# fails the check. The Lua run inside Ardour is session.lua and the modules beside it.
#
# Ardour runs with a temporary HOME and LV2_PATH holding only the staged bundles and presets, so
# the user's plug-in folders and Ardour settings are neither read nor touched.

readonly ardour_load_limit_ms=1000
# A load still running this long is taken as a frozen Ardour, and its session is killed.
readonly ardour_hang_after_s=3
readonly ardour_session_limit_s=180
# The preset whose amount each product's summary shows, and the figure it should show.
declare -A ardour_key_preset=([Tape]="Hot Tape" ["Hexley Master"]="Loud Master")

# check_ardour HOST VERSION LUA_COMMAND LIBS_DIR [RUNNER...]: RUNNER is how a command reaches the
# Ardour in question (nothing for this machine's, in-root for a Debian root's).
check_ardour() {
    ardour_host=$1 ardour_version=$2 ardour_lua=$3 ardour_libs=$4
    shift 4
    ardour_runner=("$@")
    ardour_work="$work/${ardour_lua%-lua}"
    ardour_home="$ardour_work/home"
    ardour_rows=()
    ardour_sandbox=(env -u VST3_PATH HOME="$ardour_home" XDG_CONFIG_HOME="$ardour_home/.config"
        XDG_CACHE_HOME="$ardour_home/.cache" XDG_DATA_HOME="$ardour_home/.local/share" LV2_PATH="$stage/lv2")
    ardour_stage_plugins || return 0
    ardour_measure_bare_exit
    local format product
    for format in vst3 lv2; do
        for product in "${products[@]}"; do
            ardour_summary_reset
            ardour_check_new_sessions "$format" "$product"
            ardour_check_reopened_session "$format" "$product"
            ardour_add_summary "$format" "$product"
        done
    done
    local details="$report_dir/${ardour_lua%-lua}.txt"
    {
        echo "$ardour_host $ardour_version, bundles $bundles"
        print_table 44 $'FORMAT\tPRODUCT\tPRESET / STEP\tLOAD MS\tRESULT\tPLUG-IN HOLDS (held!=expected)\tARDOUR SHOWS (shown!=expected)\tPROBLEMS AND NOTES' \
            "${ardour_rows[@]}"
    } > "$details"
    summary_notes+=("$ardour_host $ardour_version: every preset and step in $details")
}

# Ardour reads the VST3s from ~/.vst3, their presets from ~/.vst3/presets/COMPANY/PRODUCT, the
# LV2s from LV2_PATH. Headless Ardour reads VST3s only from its scan cache, so the scanner Ardour
# itself uses fills the cache first.
ardour_stage_plugins() {
    mkdir -p "$ardour_home/.vst3/presets" "$ardour_work/sessions"
    cp -r "$stage/vst3-presets/." "$ardour_home/.vst3/presets/"
    local product plugin
    for product in "${products[@]}"; do
        plugin=${plugin_name[$product]}
        ln -s "$stage/vst3/$plugin.vst3" "$ardour_home/.vst3/"
        if ! "${ardour_runner[@]}" "${ardour_sandbox[@]}" LD_LIBRARY_PATH="$ardour_libs" \
            "$ardour_libs/ardour-vst3-scanner" -q -f "$ardour_home/.vst3/$plugin.vst3" \
            >> "$ardour_work/vst3-scan.log" 2>&1; then
            add_summary_row "$ardour_host" "$ardour_version" VST3 "$product" \
                "no: Ardour's VST3 scanner failed" - - - - - "$(tail -n 1 "$ardour_work/vst3-scan.log")"
            return 1
        fi
    done
}

# How this Ardour ends a script that does nothing: Debian's Ardour 8.12 often crashes on closing
# even then (status 139), which is the host's doing, so a session ending the same way is not
# failed. It does not crash every time, so the empty script gets three tries.
ardour_measure_bare_exit() {
    echo "-- nothing: how Ardour ends an empty script" > "$ardour_work/empty.lua"
    ardour_bare_exit=0
    local try
    for try in 1 2 3; do
        # In a subshell, so that the shell's own word on a crash goes to the log, not the table.
        (timeout -k 5 60 "${ardour_runner[@]}" "${ardour_sandbox[@]}" "$ardour_lua" "$ardour_work/empty.lua" \
            < /dev/null; exit $?) > "$ardour_work/empty.log" 2>&1 || { ardour_bare_exit=$?; break; }
    done
    if [ "$ardour_bare_exit" != 0 ]; then
        summary_notes+=("$ardour_host $ardour_version exits with status $ardour_bare_exit on closing even an empty script; sessions ending so are not failed")
    fi
}

# The job file one Ardour session reads (job.lua).
ardour_write_job() {
    local job=$1 format=$2 product=$3 session=$4 first=$5 saved_preset=${6:-} automated=${7:-} shown=${8:-}
    local plugin=${plugin_name[$product]} preset
    {
        printf 'format\t%s\nplugin\t%s\nstaged\t%s\n' "$format" "$plugin" "$ardour_home/.vst3/"
        printf 'parameters\t%s\n' "$stage/lv2/$plugin.lv2/dsp.ttl"
        if [ "$format" = vst3 ]; then
            for preset in "$ardour_home/.vst3/presets/"*/"$plugin"/*.vstpreset; do
                printf 'vstpreset\t%s\n' "$preset"
            done
        else
            printf 'presets_ttl\t%s\n' "$stage/lv2/$plugin Presets.lv2/presets.ttl"
        fi
        printf 'session\t%s\nresults\t%s\nfirst\t%s\nload_limit_ms\t%s\n' \
            "$session" "$job.results" "$first" "$ardour_load_limit_ms"
        printf 'saved_preset\t%s\nautomated\t%s\nshown_before_save\t%s\n' "$saved_preset" "$automated" "$shown"
    } > "$job"
}

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

session_pid=""

# Ends the running session: Ardour (or the root it runs in), the child of timeout, the child of
# the session's subshell; both exit when it does.
stop_session() {
    [ -n "$session_pid" ] || return 0
    local timeout_pid
    for timeout_pid in $(pgrep -P "$session_pid"); do
        kill -KILL $(pgrep -P "$timeout_pid") 2> /dev/null || true
    done
    wait "$session_pid" 2> /dev/null || true
    session_pid=""
}

# Runs one step (new-session, reopen-session) on a job, watching its results: a load that has not
# returned after ardour_hang_after_s gets the session killed. Leaves "hung" or Ardour's exit status
# in session_status.
ardour_run_session() {
    local step=$1 job=$2 pending="" since=0 last
    : > "$job.results"
    # timeout runs the runner, which execs Ardour, so that Ardour is timeout's child; the subshell
    # keeps the shell's own word on a crash in the log.
    (timeout -k 5 "$ardour_session_limit_s" "${ardour_runner[@]}" "${ardour_sandbox[@]}" \
        "$ardour_lua" "$lua_dir/session.lua" "$lua_dir" "$job" "$step" < /dev/null; exit $?) > "$job.log" 2>&1 &
    session_pid=$!
    while kill -0 "$session_pid" 2> /dev/null; do
        sleep 0.1
        last=$(tail -n 1 "$job.results")
        if [[ $last != loading* ]]; then
            pending=""
        elif [ "$last" != "$pending" ]; then
            pending=$last since=$(now_ms)
        elif (( $(now_ms) - since > ardour_hang_after_s * 1000 )); then
            stop_session
            session_status=hung
            return
        fi
    done
    session_status=0
    wait "$session_pid" || session_status=$?
    session_pid=""
}

# A side of a row, what Ardour shows or what the plug-in holds, is "OK", "-" when not checked, or
# the mismatches.
is_mismatch() { [[ $1 != OK && $1 != - ]]; }

ardour_add_row() { # format product step load_ms problems shown held [notes]
    local problems=$5 shown=$6 held=$7 verdict=OK
    if [ -n "$problems" ] || is_mismatch "$shown" || is_mismatch "$held"; then
        verdict=FAIL
    fi
    local IFS=$'\t'
    ardour_rows+=("${1^^}$IFS$2$IFS$3$IFS$4$IFS$verdict$IFS$held$IFS$shown$IFS$problems${8:+${problems:+; }$8}")
}

# What one format and product came to, gathered from its rows for the summary.
ardour_summary_reset() {
    sum_error="" sum_listed="" sum_presets=0 sum_shown_wrong=0 sum_held_wrong=0 sum_troubled=0
    sum_key="" sum_automation="" sum_reopen=""
}

# The key preset's amount as Ardour showed it: "OK: heat 1 after Hot Tape" or "heat 0 after Hot
# Tape, want 1".
ardour_note_key_preset() {
    local shown_verdict=$1 amount=$2 preset=$3
    local want
    want=$(grep -oE "${amount%%=*} [^,]*!=[^,]*" <<< "$shown_verdict" | sed 's/.*!=//' || true)
    if [ "$shown_verdict" = OK ]; then
        sum_key="OK: ${amount/=/ } after $preset"
    elif [ -n "$want" ]; then
        sum_key="${amount/=/ } after $preset, want $want"
    else
        sum_key="${amount/=/ } after $preset, others wrong"
    fi
}

# New sessions list and load the presets from the first on, automate and save; a preset whose
# load hangs or kills Ardour is recorded and the rest are loaded in a fresh session. Leaves the
# saved session, the preset it holds, the automated parameter and what Ardour showed in saved_*;
# saved_session is empty when no session got as far as saving.
ardour_check_new_sessions() {
    local format=$1 product=$2 first=1 attempt=0 job session kind a b c d e f g
    local tag="$format-${product// /}"
    saved_session=""
    while :; do
        attempt=$((attempt + 1))
        job="$ardour_work/$tag-$attempt.job"
        session="$ardour_work/sessions/$tag-$attempt"
        ardour_write_job "$job" "$format" "$product" "$session" "$first"
        ardour_run_session new-session "$job"
        while IFS=$'\x1f' read -r kind a b c d e f g; do
            case $kind in
                listed)
                    ardour_add_row "$format" "$product" "(presets listed: $a of $b)" "" "$c" - - "$d"
                    sum_listed="$a of $b listed${c:+, $c}"
                    ;;
                loaded)
                    ardour_add_row "$format" "$product" "$b" "$c" "$d" "$e" "$f" "$g"
                    sum_presets=$((sum_presets + 1))
                    is_mismatch "$e" && sum_shown_wrong=$((sum_shown_wrong + 1))
                    is_mismatch "$f" && sum_held_wrong=$((sum_held_wrong + 1))
                    [ -z "$d" ] || sum_troubled=$((sum_troubled + 1))
                    [ "$b" != "${ardour_key_preset[$product]}" ] || ardour_note_key_preset "$e" "$g" "$b"
                    ;;
                automation)
                    ardour_add_row "$format" "$product" "(automation)" "" "$a" "$b" "$c" "$d"
                    if [ -z "$a" ] && ! is_mismatch "$b" && ! is_mismatch "$c"; then
                        sum_automation="OK"
                    else
                        sum_automation="${a:+$a, }shown: $b, held: $c"
                    fi
                    ;;
                saved) saved_session=$session saved_preset=$a saved_automated=$b saved_shown=$c ;;
            esac
        done < "$job.results"
        IFS=$'\x1f' read -r kind a b < <(tail -n 1 "$job.results")
        if [ "$kind" != loading ]; then
            ardour_report_session_end "$format" "$product" "(session)" "$job"
            return
        fi
        sum_troubled=$((sum_troubled + 1))
        if [ "$session_status" = hung ]; then
            ardour_add_row "$format" "$product" "$b" ">$((ardour_hang_after_s * 1000))" \
                "load_preset never returned: Ardour froze, its session was killed" - -
        else
            ardour_add_row "$format" "$product" "$b" "" "Ardour died loading it (status $session_status)" - -
        fi
        first=$((a + 1))
    done
}

ardour_check_reopened_session() {
    local format=$1 product=$2 kind step problems shown held notes
    local job="$ardour_work/$format-${product// /}-reopen.job"
    if [ -z "$saved_session" ]; then
        ardour_add_row "$format" "$product" "(reopened)" "" "no session got as far as saving" - -
        sum_reopen="no session got as far as saving"
        return
    fi
    ardour_write_job "$job" "$format" "$product" "$saved_session" 1 "$saved_preset" "$saved_automated" "$saved_shown"
    ardour_run_session reopen-session "$job"
    sum_reopen=OK
    while IFS=$'\x1f' read -r kind step problems shown held notes; do
        if [ "$kind" = reopened ]; then
            ardour_add_row "$format" "$product" "$step" "" "$problems" "$shown" "$held" "$notes"
            if [ -n "$problems" ] || is_mismatch "$shown" || is_mismatch "$held"; then
                sum_reopen="$step: ${problems:+$problems, }shown: $shown, held: $held"
            fi
        fi
    done < "$job.results"
    ardour_report_session_end "$format" "$product" "(reopen)" "$job"
}

# The session's end as a row when it was not clean: a Lua error, a crash or a hang on closing.
ardour_report_session_end() {
    local format=$1 product=$2 step=$3 job=$4
    local error="" problem=""
    error=$(grep -m1 '^error' "$job.results" | cut -d $'\x1f' -f2 | head -c 300 || true)
    if [ -n "$error" ]; then
        problem="Lua error: $error"
    elif ! grep -q '^done' "$job.results"; then
        problem="Ardour died or froze (status $session_status): $(grep -v '^$' "$job.log" | tail -n 2 | tr '\n' ' ')"
    elif [ "$session_status" != 0 ] && [ "$session_status" != "$ardour_bare_exit" ]; then
        problem="Ardour exited with status $session_status on closing"
    fi
    [ -n "$problem" ] || return 0
    ardour_add_row "$format" "$product" "$step" "" "$problem" - -
    if [ "$step" = "(reopen)" ]; then
        sum_reopen=$problem
    else
        sum_error=${sum_error:-$problem}
    fi
}

ardour_add_summary() {
    local format=$1 product=$2 loads=OK shown preset
    if [ -z "$sum_listed" ] && [ -n "$sum_error" ]; then
        add_summary_row "$ardour_host" "$ardour_version" "${format^^}" "$product" "no: $sum_error" - - - - - ""
        return
    fi
    shown=${sum_key:-"${ardour_key_preset[$product]} not loaded"}
    if [ "$sum_shown_wrong" -gt 0 ]; then
        shown+=", $sum_shown_wrong of $sum_presets presets shown wrong"
    fi
    if [[ $sum_listed == *,* ]] || [ "$sum_held_wrong" -gt 0 ] || [ "$sum_troubled" -gt 0 ]; then
        preset="$sum_listed, held wrong in $sum_held_wrong of $sum_presets, slow or failed: $sum_troubled"
    else
        preset="OK: $sum_listed, all held"
    fi
    add_summary_row "$ardour_host" "$ardour_version" "${format^^}" "$product" "$loads" "$shown" "$preset" \
        "${sum_automation:-not reached}" - "${sum_reopen:-not reached}" "${sum_error:+after: $sum_error}"
}
