#!/bin/bash
# PluginThreads.sh TOOL BARS FAULTS_PLUGIN ABORTS_PLUGIN WORKDIR: a plug-in's thread that crashes
# a second after Init, while no call runs, ends the run with status 1 and a line naming the
# plug-in, whether the fault lies in the plug-in's code or not: while the tool waits for its
# standard input, and while it writes its outputs, which it leaves as they were.
set -u
tool=$1 bars=$2 work=$5
failures=0
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 3
errors=$work/errors.txt
for case in "$3|crashed in its own code: SIGSEGV (segmentation fault)" "$4|crashed on a thread it started: SIGABRT (abort)"; do
    plugin=${case%%|*} message=${case#*|}
    (sleep 3; cat "$bars") | "$tool" run --plugin "$plugin" --data - "ExampleMA(Close, 2)" \
        2>"$errors" >/dev/null
    status=${PIPESTATUS[1]}
    err=$(cat "$errors")
    if [ "$status" != 1 ] || [[ "$err" != *"tessaryn-host: plug-in $plugin $message"* ]]; then
        echo "FAIL: $plugin gave status $status and: $err"
        failures=$((failures + 1))
    fi
done
# The SVG waits, complete, for the page, which is stuck in a FIFO that nobody reads.
mkfifo stalled.html
sleep 30 <stalled.html &
reader=$!
"$tool" run --plugin "$4" --data "$bars" --svg chart.svg --html stalled.html "ExampleMA(Close, 2)" \
    2>"$errors" >/dev/null
status=$?
kill "$reader"
if [ "$status" != 1 ] || ! grep -qF "crashed on a thread it started: SIGABRT (abort)" "$errors"; then
    echo "FAIL: a crash while writing gave status $status and: $(cat "$errors")"
    failures=$((failures + 1))
fi
left=$(find . -name '*.tmp-*')
[ -z "$left" ] || { echo "FAIL: a crash while writing left $left"; failures=$((failures + 1)); }
[ ! -e chart.svg ] || { echo "FAIL: a crash while writing left chart.svg"; failures=$((failures + 1)); }
exit $((failures > 0))
