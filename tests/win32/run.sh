#!/bin/bash
# QuorvelGBA tests - quorvelgba.exe --run under Wine: after a good build it hands main.gba's
# full path to the emulator that QUORVELGBA_EMULATOR names (here a batch file that records
# its arguments) and does not wait for it; without one, and with no program for .gba files,
# it says so in one line and fails; a failed build starts nothing.
#   run.sh WORK
set -u
WORK=$1
TESTNAME=run
. "$(dirname "$0")/common.sh"
requiretools

newrun run
cd "$run/project"
good='int main(void) { return 0; }'
record="$run/record.txt"
# The stand-in writes its arguments, then lingers 9 s, which the tool must not wait for.
printf '@echo off\r\necho %%*> "%s"\r\nping -n 10 127.0.0.1 > nul\r\n' \
  "$(winepath -w "$record")" > "$run/emulator.bat"
emulator=$(winepath -w "$run/emulator.bat")

# Runs the tool with ARGUMENTS in the project, with QUORVELGBA_EMULATOR set to SETTING when
# it is not empty; its exit status goes to $status, its time in seconds to $took.
#   build SETTING ARGUMENTS...
build() {
  setting=$1
  shift
  start=$(date +%s)
  if [ -n "$setting" ]; then
    QUORVELGBA_EMULATOR=$setting wine "$EXE" "$@" < /dev/null > ../out 2> ../err
  else
    env -u QUORVELGBA_EMULATOR wine "$EXE" "$@" < /dev/null > ../out 2> ../err
  fi
  status=$?
  took=$(($(date +%s) - start))
}

echo "$good" > main.c
build "$emulator" --quick --run
[ "$status" = 0 ] || fail "with the stand-in: exit status $status, expected 0"
[ "$took" -lt 8 ] || fail "the tool waited $took s for the emulator"
for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
expected="\"$(winepath -w "$run/project/main.gba")\""
got=$(tr -d '\r' < "$record" 2> /dev/null)
[ "$got" = "$expected" ] || fail "the emulator got: $got, expected: $expected"
grep -q QuorvelGBA: ../err && fail "stderr with the stand-in: $(cat -A ../err)"

# None named, and none set for .gba files in a fresh prefix: one line, and a failure.
build "" --quick --run
[ "$status" = 1 ] || fail "without an emulator: exit status $status, expected 1"
# The clean-up's replies come before it; the shell drops the last line feed of each.
said=$(tr -d '\r' < ../err | grep QuorvelGBA:)
[ "$said" = "${tooltext_noassociation%$'\n'}" ] || fail "without an emulator the tool said: $said"

# The emulator named is the only one tried.
build 'C:\nowhere\emulator.exe' --quick --run
[ "$status" = 1 ] || fail "with an absent emulator: exit status $status, expected 1"
grep -Fq -- "$(tooltext_namedemulator 'C:\nowhere\emulator.exe')" ../err ||
  fail "with an absent emulator stderr is: $(cat -A ../err)"

# A build that failed starts nothing.
rm -f "$record"
printf 'int main(void) {\n  FAKE_COMPILE_ERROR\n}\n' > main.c
build "$emulator" --quick --run
[ "$status" = 1 ] || fail "after a failed build: exit status $status, expected 1"
sleep 1
[ ! -e "$record" ] || fail "an emulator started after a failed build"

finish "$run" out err
