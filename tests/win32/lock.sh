#!/bin/bash
# QuorvelGBA tests - two runs of quorvelgba.exe under Wine in one folder: the second waits
# on the first's folder mutex and says so, and both build.
#   lock.sh WORK
set -u
WORK=$1
TESTNAME=lock
. "$(dirname "$0")/common.sh"
requiretools

newrun lock
echo 'int main(void) { return 0; }' > "$run/project/main.c"
cd "$run/project"

# Waits up to 60 s for a text in a file.
waitfor() {
  for _ in $(seq 600); do
    grep -Fq -- "$1" "$2" 2> /dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The first run reads its keys from a pipe that stays empty until the end: it stops at its
# last key prompt, its build done, and holds the folder there while the test looks.
mkfifo ../keys
wine "$EXE" < ../keys > ../first.out 2> ../first.err &
first=$!
exec 3> ../keys
# The second starts once the first has made its main.o, which the second's clean-up would
# otherwise delete before the first links it.
waitfor "$tooltext_compiled" ../first.out || fail "the first run never compiled"
wine "$EXE" < /dev/null > ../second.out 2> ../second.err &
second=$!
waitfor "${tooltext_waiting%$'\n'}" ../second.err || fail "the second run did not say that it waits"
# What the second run had written by the time the first was done but for its key: nothing
# on stdout, and on stderr only the waiting line, however long the first took.
waitfor 'gbafix: main.gba header fixed' ../first.out &&
  waitfor 'Press any key to continue... ' ../first.out ||
  fail "the first run never reached its last key prompt"
kill -0 "$first" 2> /dev/null || fail "the first run ended without its key"
cp ../second.out ../second.before
tr -d '\r' < ../second.err > ../seconderr.before
[ ! -s ../second.before ] || fail "the second run went on while the first held the folder"
[ "$(cat ../seconderr.before)" = "${tooltext_waiting%$'\n'}" ] ||
  fail "the second run's stderr before the first ended is not the waiting line alone"
printf k >&3
exec 3>&-
wait "$first"
firststatus=$?
wait "$second"
secondstatus=$?

[ "$firststatus" = 0 ] || fail "the first run's exit status is $firststatus"
[ "$secondstatus" = 0 ] || fail "the second run's exit status is $secondstatus"
grep -Fq "${tooltext_waiting%$'\n'}" ../first.err && fail "the first run waited"
for side in first second; do
  for line in "$tooltext_linked" "$tooltext_imaged"; do
    tr -d '\r' < ../$side.out | grep -Fqx -- "$line" || fail "the $side run lacks: $line"
  done
done
listing=$(ls -A | tr '\n' ' ')
[ "$listing" = "main.c main.elf main.gba main.o " ] || fail "the folder holds: $listing"

finish "$run" first.out first.err second.before seconderr.before second.out second.err
