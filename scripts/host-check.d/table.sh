# The one table printer of the check, for the summary and for each host's details: rows of
# tab-separated cells, every column but the last padded to its widest cell; a cell longer than
# WRAP_AT is wrapped between its ", "-separated items onto further lines, so that long lists of
# mismatches stay readable. The last column is left free.
#
#   print_table WRAP_AT HEADER ROW...      (HEADER and each ROW tab-separated)
print_table() {
    local wrap_at=$1
    shift
    printf '%s\n' "$@" | awk -F '\t' -v wrap_at="$wrap_at" '
        function wrap(text, lines,   items, count, i, item, n, line) {
            count = split(text, items, ", ")
            n = 0
            line = ""
            for (i = 1; i <= count; i++) {
                item = items[i] (i < count ? "," : "")
                if (line != "" && length(line) + 1 + length(item) > wrap_at) {
                    lines[++n] = line
                    line = item
                } else {
                    line = line (line == "" ? "" : " ") item
                }
            }
            lines[++n] = line
            return n
        }
        {
            if (NF > columns) columns = NF
            for (i = 1; i <= NF; i++) {
                cell[NR, i] = $i
                size = length($i) > wrap_at ? wrap_at : length($i)
                if (size > width[i]) width[i] = size
            }
        }
        END {
            for (r = 1; r <= NR; r++) {
                height = 1
                for (i = 1; i < columns; i++) {
                    count[i] = wrap(cell[r, i], piece)
                    for (l = 1; l <= count[i]; l++) text[i, l] = piece[l]
                    if (count[i] > height) height = count[i]
                }
                for (l = 1; l <= height; l++) {
                    line = ""
                    for (i = 1; i < columns; i++)
                        line = line sprintf("%-" width[i] "s  ", l <= count[i] ? text[i, l] : "")
                    line = line (l == 1 ? cell[r, columns] : "")
                    sub(/ +$/, "", line)
                    print line
                }
            }
        }'
}

# A cell passes when it is "OK..." or not checked ("-", "n/a...").
cell_passes() { [[ $1 == OK* || $1 == - || $1 == n/a* ]]; }

summary_rows=()
failing_rows=0

# One row of the summary: host, version, format, product, loads, values shown, preset,
# automation, sound, save/reopen, notes.
add_summary_row() {
    local cell failing=0
    for cell in "${@:5:6}"; do
        cell_passes "$cell" || failing=1
    done
    failing_rows=$((failing_rows + failing))
    local IFS=$'\t'
    summary_rows+=("$*")
}

print_summary() {
    print_table 40 $'HOST\tVERSION\tFORMAT\tPRODUCT\tLOADS\tVALUES SHOWN\tPRESET\tAUTOMATION\tSOUND\tSAVE/REOPEN\tNOTES' \
        "${summary_rows[@]}"
}
