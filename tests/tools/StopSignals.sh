#!/bin/bash
# StopSignals.sh TOOL PLUGIN BARS WORKDIR [EXPRESSION NOTE]: a run told to stop while it writes
# its outputs leaves no temporary file and ends with 128 + the signal's number; a closed
# standard output ends it quietly with 141. With EXPRESSION (a call of a plug-in that takes the
# stop signals) the run evaluates it, must say NOTE on standard error and still stop as the
# tool's own handlers stop it; the closed standard output is then not tried again.
set -u
tool=$1 plugin=$2 bars=$3 work=$4 expression=${5:-"ExampleMA(Close, 2)"} note=${6:-}
failures=0
# Job control, so that a job started with & takes SIGINT as a job in the foreground would.
set -m

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 3

# The SVG is written first and waits, complete, for the page; the page goes to a FIFO whose
# reader never reads, so the run stops while the SVG's temporary file is pending.
for case in INT:130 TERM:143 HUP:129; do
    signal=${case%:*} expected=${case#*:}
    rm -f stalled.html && mkfifo stalled.html
    sleep 60 <stalled.html &
    reader=$!
    "$tool" run --plugin "$plugin" --data "$bars" --svg chart.svg --html stalled.html \
        "$expression" >/dev/null 2>err.txt &
    run=$!
    for _ in $(seq 100); do
        [ -n "$(find . -name 'chart.svg.tmp-*')" ] && break
        sleep 0.1
    done
    [ -n "$(find . -name 'chart.svg.tmp-*')" ] || fail "SIG$signal: the SVG was never pending"
    # The page is then stuck in the FIFO's write.
    sleep 0.3
    kill -"$signal" "$run"
    wait "$run"
    status=$?
    kill "$reader" 2>/dev/null
    wait "$reader" 2>/dev/null
    [ "$status" = "$expected" ] || fail "SIG$signal gave status $status, not $expected: $(cat err.txt)"
    left=$(find . -name '*.tmp-*')
    [ -z "$left" ] || fail "SIG$signal left $left"
    [ ! -e chart.svg ] || fail "SIG$signal left chart.svg"
    [ -z "$note" ] || grep -qF -- "$note" err.txt || fail "SIG$signal: no note '$note': $(cat err.txt)"
done
[ -z "$note" ] || exit $((failures > 0))

# A reader that stops after the first byte of many: status 141 and not a word on standard error.
awk 'BEGIN { print "Close"; for (i = 0; i < 200000; ++i) print i }' >many.csv
"$tool" run --plugin "$plugin" --data many.csv "ExampleMA(Close, 2)" 2>err.txt | head -c 1 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" = 141 ] || fail "a closed standard output gave status $status, not 141"
[ ! -s err.txt ] || fail "a closed standard output was reported: $(cat err.txt)"
exit $((failures > 0))
