#!/bin/bash
# QuorvelGBA tests - quorvelgba.exe under Wine in a prefix without C:\devkitadv: it stops in
# one line that names the folder, with exit status 1, and deletes nothing.
#   notoolchain.sh WORK
set -u
WORK=$1
TESTNAME=notoolchain
. "$(dirname "$0")/common.sh"
requiretools
# A prefix of its own, since the shared one has the fake toolchain installed.
export WINEPREFIX="$WORK/bareprefix"

rm -rf "$WINEPREFIX"
wineboot -u
wineserver -w
trap 'wineserver -k 2> /dev/null' EXIT

newrun notoolchain
for file in main.c game.gba game.sav other.o other.elf notes.txt; do
  echo "keep $file" > "$run/project/$file"
done
ls -l "$run/project" > "$run/before"
(cd "$run/project" && wine "$EXE" < /dev/null > ../out 2> ../err)
status=$?
ls -l "$run/project" > "$run/after"

[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ ! -s "$run/out" ] || fail "it wrote on stdout: $(cat -A "$run/out")"
expected=$(tooltext_notoolchain 'C:\devkitadv' 'bin\gcc.exe')
got=$(perl -pe 's/\r\n/\n/' "$run/err")
[ "$got" = "$expected" ] || fail "stderr is not the one line: $(cat -A "$run/err")"
diff -u "$run/before" "$run/after" || fail "the folder changed"
for file in main.c game.gba game.sav other.o other.elf notes.txt; do
  [ "$(cat "$run/project/$file")" = "keep $file" ] || fail "$file changed"
done

finish "$run"
