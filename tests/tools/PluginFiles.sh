#!/bin/bash
# PluginFiles.sh TOOL SOUND_PLUGIN BARS PYTHON WORKDIR: check, info and run refuse what is no
# library file (a FIFO, a device, a folder) by its kind, and a crafted export table by the
# loader's word, each with status 2 and without reading the file (a FIFO opened to read would
# block, /dev/zero read would run out of memory: either misses the status and the words); a
# library whose section headers are gone (the loader reads only its segments) is checked and
# listed.
set -u
tool=$1 sound=$2 bars=$3 python=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
failures=0
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 3
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS TEXT COMMAND...: the command gives STATUS, TEXT in its output; one that blocks
# is ended (status 124) rather than left to hang the suite.
expect() {
    local status=$1 text=$2
    shift 2
    timeout 60 "$@" >out.txt 2>&1 </dev/null
    local got=$?
    if [ "$got" != "$status" ] || ! grep -qF -- "$text" out.txt; then
        fail "$* gave status $got, not $status with \"$text\":" "$(head -c 2000 out.txt)"
    fi
}

mkfifo pipe.so
mkdir folder.so
"$python" "$here/CraftedExports.py" >crafted.so || fail "the crafted file was not made"
# The sound plug-in without its section headers: e_shoff, e_shnum and e_shstrndx zeroed.
cp "$sound" bare.so
printf '\0\0\0\0\0\0\0\0' | dd of=bare.so bs=1 seek=40 conv=notrunc status=none
printf '\0\0\0\0' | dd of=bare.so bs=1 seek=60 conv=notrunc status=none

for refused in "./pipe.so|a FIFO" "/dev/zero|a character device" "./folder.so|a folder" \
    "./crafted.so|cannot load plug-in ./crafted.so: "; do
    plugin=${refused%%|*} kind=${refused#*|}
    [[ $kind == a* ]] && kind="plug-in $plugin is $kind, not a library file"
    expect 2 "$kind" "$tool" check "$plugin"
    expect 2 "$kind" "$tool" info --plugin "$plugin"
    expect 2 "$kind" "$tool" run --plugin "$plugin" --data "$bars" "Close*1"
done

"$tool" check bare.so >out.txt 2>&1
status=$?
if [ "$status" != 0 ] || ! grep -qF " passed, 0 failed" out.txt; then
    fail "check of the library without section headers gave status $status:" "$(cat out.txt)"
fi
"$tool" info --plugin bare.so >out.txt 2>&1
status=$?
if [ "$status" != 0 ] || ! grep -qF "The records are well formed." out.txt; then
    fail "info of the library without section headers gave status $status:" "$(cat out.txt)"
fi
exit $((failures > 0))
