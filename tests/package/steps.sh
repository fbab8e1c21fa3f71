#!/bin/bash
# QuorvelGBA tests - the steps of run.sh and test.sh (scripts/steps.sh): one line each on
# the terminal and the commands' output in the log; a failed step shows the end of its
# output without cmake's progress lines and ends the script with its status; a long step
# shows progress; an interrupt ends every process of the step.
#   steps.sh WORK SRC
set -u
WORK=$1
SRC=$2
. "$(dirname "$0")/common.sh"
rm -rf "$WORK"
mkdir -p "$WORK"

# runsteps NAME BODY: a script that sources the steps and runs BODY; its stdout, stderr
# and status go to WORK/NAME.out, .err and .status.
runsteps() {
  cat > "$WORK/$1.sh" <<SCRIPT
set -euo pipefail
source "$SRC/scripts/steps.sh"
setup_log="$WORK/$1.log"
step_dot_seconds=1
startlog
$2
echo after
SCRIPT
  bash "$WORK/$1.sh" > "$WORK/$1.out" 2> "$WORK/$1.err"
  echo $? > "$WORK/$1.status"
}
expect() {  # expect NAME STATUS STDOUT
  [ "$(cat "$WORK/$1.status")" = "$2" ] || fail "$1: status $(cat "$WORK/$1.status"), expected $2"
  [ "$(cat "$WORK/$1.out")" = "$3" ] || fail "$1: printed
$(cat "$WORK/$1.out")
expected
$3"
  [ ! -s "$WORK/$1.err" ] || fail "$1: on stderr: $(cat "$WORK/$1.err")"
}

runsteps good 'step "Configuring" sh -c "echo configure output; echo its warning >&2"
step "Building" true'
expect good 0 "Configuring... done
Building... done
after"
grep -qx "configure output" "$WORK/good.log" && grep -qx "its warning" "$WORK/good.log" ||
  fail "good: the command's output is not in the log"

runsteps bad 'step "Building" sh -c "echo \"[ 10%] Building C object x.o\"; echo \"main.c:3: error: boom\"; exit 3"
step "Never" true'
expect bad 3 "Building... failed (status 3). The end of its output:
  main.c:3: error: boom
The whole log is $WORK/bad.log."

# Only the failed step's own output: an earlier step's lines stay in the log.
runsteps second 'step "First" echo first-step-output
step "Second" sh -c "echo second-step-output; false"'
expect second 1 "First... done
Second... failed (status 1). The end of its output:
  second-step-output
The whole log is $WORK/second.log."

# A dot a second here (step_dot_seconds=1): the step runs until two dots have shown, however
# long a loaded machine takes to show them.
runsteps long "step \"Waiting\" sh -c 'while [ ! -e \"$WORK/go\" ]; do sleep 0.1; done'" &
long=$!
for _ in $(seq 600); do
  grep -q 'Waiting\.\.\.\.\.' "$WORK/long.out" 2> /dev/null && break
  sleep 0.1
done
touch "$WORK/go"
wait "$long"
[ "$(cat "$WORK/long.status")" = 0 ] || fail "long: status $(cat "$WORK/long.status")"
twodots=$'^Waiting[.]{5,} done\nafter$'
[[ $(cat "$WORK/long.out") =~ $twodots ]] ||
  fail "long: printed $(cat "$WORK/long.out"), not two dots or more"
[ ! -s "$WORK/long.err" ] || fail "long: on stderr: $(cat "$WORK/long.err")"

# TERM while a step runs: the script says so and ends, and so does the step's command,
# children included.
cat > "$WORK/interrupt.sh" <<SCRIPT
set -euo pipefail
source "$SRC/scripts/steps.sh"
setup_log="$WORK/interrupt.log"
startlog
step "Waiting" sh -c 'sleep 60 & echo \$! > "$WORK/child.pid"; wait'
echo after
SCRIPT
bash "$WORK/interrupt.sh" > "$WORK/interrupt.out" 2>&1 &
script=$!
for _ in $(seq 50); do [ -s "$WORK/child.pid" ] && break; sleep 0.1; done
kill -TERM "$script"
wait "$script"
status=$?
[ "$status" = 130 ] || fail "interrupt: status $status, expected 130"
[ "$(cat "$WORK/interrupt.out")" = "Waiting... interrupted" ] ||
  fail "interrupt: printed $(cat "$WORK/interrupt.out")"
# Alive is anything but a zombie: an orphan's exit may wait for its reaper.
alive() { ps -o stat= -p "$1" | grep -qv '^Z'; }
child=$(cat "$WORK/child.pid")
for _ in $(seq 20); do alive "$child" || break; sleep 0.1; done
if alive "$child"; then
  fail "interrupt: the step's sleep $child survived"
  kill "$child"
fi
finish
