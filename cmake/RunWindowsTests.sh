#!/bin/sh
# RunWindowsTests.sh WINESERVER WINE PREFIX COMMAND...: runs COMMAND (the Windows tree's ctest)
# with the prefix's wine server kept up from before the first test to after the last, then
# stops it and every wine process of the prefix, also when COMMAND fails, when this script is
# interrupted or terminated, and (through a watch process) when it is killed outright.
#
# A wine server that is left to itself shuts down a moment after its last client ends; a wine
# process that starts between two tests can meet it shutting down and die at once, with no
# output. Kept up for the whole run, it is there for every start.
set -u
wineserver=$1
wine=$2
export WINEPREFIX="$3"
shift 3
export WINEDEBUG=-all

stop() {
  "$wineserver" -k >/dev/null 2>&1
  "$wineserver" -w >/dev/null 2>&1
}

# A server already running in the prefix (a manual run's, still lingering) would keep this one
# from starting, and shut down on its own a moment later: it is stopped first.
stop
# The server, and the prefix's own processes that its first client starts (services, devices),
# get no end of this run's output: they outlive every test, and whoever reads the output waits
# for its last writer.
"$wineserver" -p </dev/null >/dev/null 2>&1 || { echo "cannot start $wineserver in $WINEPREFIX"; exit 1; }
"$wine" wineboot </dev/null >/dev/null 2>&1

# A script killed with SIGKILL (as a test's time-out does) runs no trap: the watch process sees
# it gone and stops the server in its place.
parent=$$
(
  trap '' INT HUP
  while kill -0 "$parent" 2>/dev/null; do sleep 1; done
  stop
) </dev/null >/dev/null 2>&1 &
watch=$!

# The tests' ctest, started in the background, ignores SIGINT as every such command of a
# script does: it is told to stop with SIGTERM whatever this script was told.
tests=
ending() {
  [ -n "$tests" ] && kill -TERM "$tests" 2>/dev/null
  stop
  kill "$watch" 2>/dev/null
  exit "$1"
}
trap 'ending 130' INT
trap 'ending 143' TERM
trap 'ending 129' HUP

# In the background, so that a signal to this script is handled while the tests run.
"$@" &
tests=$!
wait "$tests"
status=$?
tests=
stop
kill "$watch" 2>/dev/null
exit "$status"
