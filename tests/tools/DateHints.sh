#!/bin/bash
# DateHints.sh TOOL WORKDIR CSV...: follows every --date-format the tool offers. Each file is run
# as it is and with each of its columns given as the date column; every form a message offers
# is then given, and the run must read the file (exit 0) and offer no other form.
set -u
tool=$1 work=$2
shift 2
mkdir -p "$work" && cd "$work" || exit 1
failures=0 followed=0

# The forms that standard error in err.txt offers, one a line: after "such as", "looks like" or
# "--date-format " up to the next ';' (a strftime form, or excel for spreadsheet serials), two of
# them parted by " or "; not the years to write with four digits, which ask for the file to be
# changed.
offered() {
    grep -v 'write the years with four digits' err.txt |
        grep -oE '(such as|looks like|--date-format) (%[^;]*|excel)' |
        sed -E 's/^(such as|looks like|--date-format) //; s/, as no day above 12 tells which$//
                s/ or (--date-format )?/\n/g'
}

for file in "$@"; do
    header=$(head -n 1 "$file" | tr -d "\000" | tr -d '\r\357\273\277')
    delimiter=,
    case $header in *';'*) delimiter=';' ;; esac
    case $header in *$'\t'*) delimiter=$'\t' ;; esac
    columns=("")
    IFS=$delimiter read -r -a names <<<"$header"
    for name in "${names[@]}"; do
        [ -n "$name" ] && columns+=("$name")
    done
    for column in "${columns[@]}"; do
        given=()
        [ -n "$column" ] && given=(--date-column "$column")
        "$tool" run --data "$file" "${given[@]}" "BarIndex * 1" >out.csv 2>err.txt
        while IFS= read -r form; do
            [ -z "$form" ] && continue
            followed=$((followed + 1))
            if ! "$tool" run --data "$file" "${given[@]}" --date-format "$form" "BarIndex * 1" \
                >out.csv 2>followed.txt; then
                echo "FAIL: $file ${given[*]}: --date-format '$form' did not read it: $(cat followed.txt)"
                failures=$((failures + 1))
            elif grep -qE -- '--date-format (%|excel)' followed.txt; then
                echo "FAIL: $file ${given[*]}: --date-format '$form' offers another: $(cat followed.txt)"
                failures=$((failures + 1))
            fi
        done < <(offered)
    done
done
echo "followed $followed offered forms, $failures failed"
[ "$failures" = 0 ] && [ "$followed" -gt 0 ]
