#!/bin/bash
# OutputTargets.sh CASES TOOL PLUGIN BARS WORKDIR: what `run` does to the files its outputs
# name. CASES `files`: links, modes and clashes, as any user. CASES `devices`: device nodes,
# another user's file and a full disk, which need root: the script runs them in a mount
# namespace of its own (unshare -m), where the work folder is a fresh tmpfs holding its own
# device nodes, so no file of the machine is ever at stake; without root or unshare it says
# that it skipped them.
set -u
cases=$1 tool=$2 plugin=$3 bars=$4 work=$5
script=$(readlink -f "$0")
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run_tool STATUS ARGS...: runs `run` on the bars, its standard error in err.txt.
run_tool() {
    local expected=$1
    shift
    "$tool" run --plugin "$plugin" "$@" >out.csv 2>err.txt
    local status=$?
    if [ "$status" != "$expected" ]; then
        fail "run $* gave status $status, not $expected: $(cat err.txt)"
    fi
}

# says TEXT: standard error of the last run holds TEXT.
says() {
    grep -qF -- "$1" err.txt || fail "standard error lacks '$1': $(cat err.txt)"
}

no_temporaries() {
    local left
    left=$(find . -name '*.tmp-*')
    [ -z "$left" ] || fail "temporary files left: $left"
}

any_user_cases() {
    cp "$bars" data.csv
    cp "$bars" keep.csv

    # Every pair that names one file twice is refused before anything is read.
    run_tool 2 --data data.csv --svg x.svg --html x.svg "ExampleMA(Close, 2)"
    says "cannot write --html x.svg: it is the same file as --svg x.svg"
    run_tool 2 --data data.csv --svg ./x.svg --numbers x.svg "ExampleMA(Close, 2)"
    says "cannot write --numbers x.svg: it is the same file as --svg ./x.svg"
    run_tool 2 --data - --svg data.csv "ExampleMA(Close, 2)" <data.csv
    says "cannot write --svg data.csv: it is the same file as standard input"
    ln -s data.csv data-link.csv
    run_tool 2 --data data.csv --html data-link.csv "ExampleMA(Close, 2)"
    says "cannot write --html data-link.csv: it is the same file as the data file data.csv"
    cp "$plugin" plugin.so
    "$tool" run --plugin plugin.so --data data.csv --svg plugin.so "ExampleMA(Close, 2)" 2>err.txt
    [ $? = 2 ] || fail "--svg naming the plug-in was not refused"
    says "cannot write --svg plugin.so: it is the same file as the plug-in ./plugin.so"
    cmp -s plugin.so "$plugin" || fail "the plug-in was changed"
    "$tool" run --plugin "$plugin" --data data.csv --numbers numbers.txt \
        "ruxSpline(BarIndex, Close, 3, 0)" >numbers.txt 2>err.txt
    [ $? = 2 ] || fail "--numbers naming standard output's file was not refused"
    says "it is the same file as standard output"
    # Standard error's file would lose the notes written there when the numbers replace it.
    "$tool" run --plugin "$plugin" --data data.csv --numbers notes.txt \
        "ruxSpline(BarIndex, Close, 3, 0)" >out.csv 2>notes.txt
    [ $? = 2 ] || fail "--numbers naming standard error's file was not refused"
    grep -qF "cannot write --numbers notes.txt: it is the same file as standard error" notes.txt ||
        fail "standard error lacks the refusal: $(cat notes.txt)"
    cmp -s data.csv keep.csv || fail "the data file was changed"
    no_temporaries

    # A link to a file replaces the file it names and stays a link; the file keeps its mode.
    echo old >private.svg
    chmod 600 private.svg
    ln -s private.svg link.svg
    run_tool 0 --data data.csv --svg link.svg "ExampleMA(Close, 2)"
    [ -L link.svg ] || fail "link.svg is no longer a link"
    grep -q "<svg" private.svg || fail "private.svg does not hold the chart"
    [ "$(stat -c %a private.svg)" = 600 ] || fail "private.svg is $(stat -c %a private.svg), not 600"

    # A file with another hard link is refused; both names keep the file.
    echo old >linked.svg
    ln linked.svg other-name.svg
    run_tool 2 --data data.csv --svg linked.svg "ExampleMA(Close, 2)"
    says "cannot write linked.svg: it has 1 other hard link,"
    [ "$(cat other-name.svg)" = old ] || fail "the hard-linked file was changed"

    # A FIFO is written in place, never replaced.
    mkfifo pipe.svg
    cat pipe.svg >from-pipe.svg &
    run_tool 0 --data data.csv --svg pipe.svg "ExampleMA(Close, 2)"
    wait
    [ -p pipe.svg ] || fail "pipe.svg is no longer a FIFO"
    grep -q "</svg>" from-pipe.svg || fail "the chart did not come through the FIFO"

    # The machine's /dev/null, which only root could replace: as anyone else it is written in
    # place, twice over without a clash.
    if [ "$(id -u)" != 0 ]; then
        run_tool 0 --data data.csv --svg /dev/null --html /dev/null "ExampleMA(Close, 2)"
    fi

    # Number results lost to a full standard error fail the run.
    "$tool" run --plugin "$plugin" --data data.csv "ruxSpline(BarIndex, Close, 3, 0)" 2>/dev/full
    [ $? = 1 ] || fail "number results written to a full standard error did not give status 1"

    # A run killed while it wrote (SIGKILL) leaves its temporary file unlocked; the next run
    # writing that target removes it, but not one that a writer still holds locked, nor the
    # names of another target or of another pattern.
    mkdir stale
    touch stale/out.svg.tmp-123456 stale/out.svg.tmp-12x stale/other.svg.tmp-1
    (flock 9 && touch stale/locked && exec sleep 30) 9>stale/out.svg.tmp-789 &
    local holder=$!
    until [ -e stale/locked ]; do sleep 0.1; done
    run_tool 0 --data data.csv --svg stale/out.svg "ExampleMA(Close, 2)"
    [ ! -e stale/out.svg.tmp-123456 ] || fail "an abandoned temporary file was left"
    for kept in out.svg.tmp-789 out.svg.tmp-12x other.svg.tmp-1; do
        [ -e "stale/$kept" ] || fail "stale/$kept was removed"
    done
    kill "$holder"
    wait "$holder" 2>/dev/null
    rm -r stale

    # A link to nothing is refused, and a link to a folder too.
    ln -s nowhere.svg dangling.svg
    run_tool 2 --data data.csv --svg dangling.svg "ExampleMA(Close, 2)"
    says "cannot write dangling.svg: it is a symbolic link to a file that does not exist"
    no_temporaries
}

root_cases() {
    cp "$bars" data.csv
    # Device nodes of the namespace's own tmpfs, the same devices as /dev/null and /dev/full.
    mkdir dev
    mknod dev/null c 1 3 && mknod dev/full c 1 7 && chmod 666 dev/null dev/full
    ln -s dev/null null-link.svg

    run_tool 0 --data data.csv --svg dev/null --html dev/null --numbers null-link.svg \
        "ExampleMA(Close, 2)" "ruxSpline(BarIndex, Close, 3, 0)"
    [ -c dev/null ] || fail "dev/null is no longer a device"
    [ -L null-link.svg ] || fail "null-link.svg is no longer a link"

    run_tool 1 --data data.csv --svg dev/full "ExampleMA(Close, 2)"
    says "cannot write dev/full: No space left on device"
    [ -c dev/full ] || fail "dev/full is no longer a device"

    # Another user's private file keeps its owner and mode.
    echo old >theirs.svg
    chown 1234:1234 theirs.svg
    chmod 640 theirs.svg
    run_tool 0 --data data.csv --svg theirs.svg "ExampleMA(Close, 2)"
    [ "$(stat -c %u:%g:%a theirs.svg)" = 1234:1234:640 ] ||
        fail "theirs.svg is $(stat -c %u:%g:%a theirs.svg), not 1234:1234:640"

    # A full disk fails the run naming the cause, and leaves no temporary file.
    mkdir small
    mount -t tmpfs -o size=16k tessaryn-small small
    run_tool 1 --data data.csv --html small/out.html "ExampleMA(Close, 2)"
    says "cannot write small/out.html: No space left on device"
    [ ! -e small/out.html ] || fail "small/out.html was left"
    no_temporaries
}

if [ "$cases" = devices-in-namespace ]; then
    mount --make-rprivate / && mount -t tmpfs tessaryn-work "$work" && cd "$work" || exit 3
    root_cases
    exit $((failures > 0))
fi

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 3
if [ "$cases" = files ]; then
    any_user_cases
elif [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
    exec unshare -m "$script" devices-in-namespace "$tool" "$plugin" "$bars" "$work"
else
    echo "SKIPPED: device nodes, another user's file and a full disk need root and unshare -m"
fi
exit $((failures > 0))
