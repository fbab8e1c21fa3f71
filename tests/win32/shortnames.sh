#!/bin/bash
# QuorvelGBA tests - the clean-up of quorvelgba.exe under Wine deletes by long names only:
# files whose 8.3 short names alone match *.gba, *.sav or *.elf are kept, and a read-only
# product is kept with cmd's refusal.
#   shortnames.sh WORK
set -u
WORK=$1
TESTNAME="short names"
. "$(dirname "$0")/common.sh"
requiretools

newrun shortnames
cd "$run/project"
echo 'int main(void) { return 0; }' > main.c
shortonly="save.sav1 rom.gbax notes.elf2"
for name in $shortonly a.o b.elf x.sav old.gba readonly.gba; do
  echo "old $name" > "$name"
done
chmod a-w readonly.gba

# Without short names that match, there is nothing to show: Wine gives them, as `dir /x`
# lists them beside the long names (ROM~~WKV.GBA for rom.gbax, say).
wine cmd /c "dir /x" < /dev/null 2> /dev/null | tr -d '\r' > ../dir.txt
for name in $shortonly; do
  ext=${name%?}
  ext=${ext##*.}
  grep -Eiq "[^ ]+~[^ ]*\.$ext +$name\$" ../dir.txt ||
    fail "Wine gives $name no short name ending in .$ext"
done

wine "$EXE" < /dev/null > ../wine.out 2> ../wine.err
status=$?
[ "$status" = 0 ] || fail "exit status $status"
for name in $shortonly readonly.gba; do
  [ "$(cat "$name" 2> /dev/null)" = "old $name" ] || fail "the clean-up deleted $name"
done
for name in a.o b.elf x.sav old.gba; do
  [ ! -e "$name" ] || fail "the clean-up left $name"
done
[ "$(head -c 8 main.gba 2> /dev/null)" = "fake rom" ] || fail "no new main.gba"
# The one refusal is cmd's own, for the read-only product.
refusals=$(tr -d '\r' < ../wine.err | grep -c 'denied')
[ "$refusals" = 1 ] || fail "$refusals refusals on stderr, expected 1 for readonly.gba"
tr -d '\r' < ../wine.out | grep -Fqx -- "$tooltext_imaged" || fail "the transcript lacks: $tooltext_imaged"

finish "$run" dir.txt wine.out wine.err
