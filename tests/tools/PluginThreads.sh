#!/bin/bash
# PluginThreads.sh TOOL BARS FAULTS_PLUGIN ABORTS_PLUGIN: a plug-in's thread that crashes while
# no call runs (the tool waits for its standard input) ends the run with status 1 and a line
# naming the plug-in, whether the fault lies in the plug-in's code or not.
set -u
tool=$1 bars=$2
failures=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for case in "$3|crashed (segmentation fault) in its own code" "$4|crashed (abort) on a thread it started"; do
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
exit $((failures > 0))
