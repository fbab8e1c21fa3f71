#!/bin/bash
# QuorvelGBA tests - quorvelgba.exe under Wine on a terminal: the window title and every
# console attribute, at the right moment, as Wine's console draws them.
#   terminal.sh WORK SCENARIO EXPECTED
# SCENARIO is success or broken (a compile error); EXPECTED is the tagged transcript, in
# which @NAME@ stands for the tool's text tooltext_NAME.
set -u
WORK=$1
SCENARIO=$2
EXPECTED=$3
here=$(dirname "$0")
. "$here/common.sh"
requiretools
requirescript

newrun "terminal-$SCENARIO"
case $SCENARIO in
  success) echo 'int main(void) { return 0; }' > "$run/project/main.c" ;;
  broken) echo FAKE_COMPILE_ERROR > "$run/project/main.c" ;;
  *) echo "unknown scenario $SCENARIO" >&2; exit 2 ;;
esac

# script gives the tool a pseudo-terminal; keys typed ahead answer its key prompts. The
# typing stays open until the tool is done, since script ends its session at end of input.
# A wide terminal keeps Wine's console from wrapping the banner.
cd "$run/project"
exec 3< <(printf 'abcdefgh'; sleep 60)
keys=$!
TERM=xterm SHELL=/bin/sh timeout 60 script -qfec \
  "stty cols 200 rows 50; exec wine '$EXE'" "$run/typescript" <&3 > /dev/null
status=$?
kill "$keys" 2> /dev/null
exec 3<&-

failures=0
if [ "$status" -ne "$( [ "$SCENARIO" = success ] && echo 0 || echo 1)" ]; then
  echo "FAIL ($SCENARIO): exit status $status" >&2
  failures=1
fi
perl "$here/attributes.pl" < "$run/typescript" > "$run/attributes.txt"
# The expected transcript with each @NAME@ filled in, its control bytes shown as
# attributes.pl shows them.
while IFS= read -r line; do
  while [[ $line =~ @([a-z]+(\[[0-9]\])?)@ ]]; do
    name=tooltext_${BASH_REMATCH[1]}
    line=${line//"${BASH_REMATCH[0]}"/"${!name}"}
  done
  printf '%s\n' "$line"
done < "$EXPECTED" | perl -pe 's/([\x00-\x09\x0b-\x1f])/sprintf("<%02X>", ord $1)/ge' \
  > "$run/expected.txt"
if ! diff -u --label expected "$run/expected.txt" --label drawn "$run/attributes.txt"; then
  echo "FAIL ($SCENARIO): the attributes drawn differ" >&2
  failures=1
fi
[ $failures -eq 0 ] || exit 1
echo "PASS (terminal $SCENARIO)"
