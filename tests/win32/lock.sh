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

# Waits up to 60 s for a line in a file.
waitfor() {
  for _ in $(seq 600); do
    grep -Fq -- "$1" "$2" 2> /dev/null && return 0
    sleep 0.1
  done
  return 1
}

wine "$EXE" < /dev/null > ../first.out 2> ../first.err &
first=$!
# The second starts once the first has made its main.o, which the second's clean-up would
# otherwise delete before the first links it.
waitfor "$tooltext_compiled" ../first.out || fail "the first run never compiled"
wine "$EXE" < /dev/null > ../second.out 2> ../second.err &
second=$!
if waitfor "${tooltext_waiting%$'\n'}" ../second.err; then
  # While the first still runs, the second has written nothing.
  if kill -0 "$first" 2> /dev/null && [ -s ../second.out ]; then
    fail "the second run went on while the first was running"
  fi
else
  fail "the second run did not say that it waits"
fi
wait "$first"
firststatus=$?
wait "$second"
secondstatus=$?

[ "$firststatus" = 0 ] || fail "the first run's exit status is $firststatus"
[ "$secondstatus" = 0 ] || fail "the second run's exit status is $secondstatus"
# The waiting line comes before anything the second run's own clean-up says.
said=$(tr -d '\r' < ../second.err | head -1)
[ "$said" = "${tooltext_waiting%$'\n'}" ] || fail "the second run's first line on stderr is not the waiting line"
grep -Fq "${tooltext_waiting%$'\n'}" ../first.err && fail "the first run waited"
for side in first second; do
  for line in "$tooltext_linked" "$tooltext_imaged"; do
    tr -d '\r' < ../$side.out | grep -Fqx -- "$line" || fail "the $side run lacks: $line"
  done
done
listing=$(ls -A | tr '\n' ' ')
[ "$listing" = "main.c main.elf main.gba main.o " ] || fail "the folder holds: $listing"

finish "$run" first.out first.err second.out second.err
