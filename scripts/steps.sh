# QuorvelGBA - the steps of run.sh and test.sh; sourced by both. Each step is one line on
# the terminal; what its commands print goes to the set-up log, and when a step fails the
# end of its output is shown.

setup_log=build/setup.log
step_from=1
# Seconds between two progress dots of a long step.
step_dot_seconds=10

# Starts the set-up log afresh.
startlog() {
  mkdir -p "$(dirname "$setup_log")"
  : > "$setup_log"
}

# step TEXT COMMAND...: prints "TEXT...", runs COMMAND (a program or a function) with its
# output in the log, adds a dot every step_dot_seconds while it runs and "done" when it has
# succeeded. When it fails: "failed", the last lines of its output, and the script ends
# with its status. Ctrl-C ends the command and all it started.
step() {
  local text=$1 pid status=0 ticks=0 start=$SECONDS
  shift
  printf '\n==> %s (%s)\n$ %s\n' "$text" "$(date -u '+%F %T UTC')" "$*" >> "$setup_log"
  step_from=$(($(wc -l < "$setup_log") + 1))
  printf '%s...' "$text"
  # A process group of its own, so that an interrupt reaches every process of the step.
  set -m
  "$@" < /dev/null >> "$setup_log" 2>&1 &
  pid=$!
  set +m
  trap 'kill -TERM -- -'"$pid"' 2>/dev/null; wait '"$pid"' || :; echo " interrupted"; exit 130' \
    INT TERM HUP
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.2
    ticks=$((ticks + 1))
    if [ $((ticks % (step_dot_seconds * 5))) -eq 0 ]; then printf .; fi
  done
  wait "$pid" || status=$?
  trap - INT TERM HUP
  if [ "$status" -eq 0 ]; then
    local took=$((SECONDS - start))
    if [ "$took" -ge 10 ]; then echo " done ($took s)"; else echo " done"; fi
    return 0
  fi
  echo " failed (status $status). The end of its output:"
  # Progress lines of cmake and ctest say nothing about the fault.
  step_output | grep -Ev '^\[ *[0-9]+%\] |^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' |
    tail -n 60 | sed 's/^/  /' || :
  echo "The whole log is $setup_log."
  exit "$status"
}

# Prints what the last step's commands wrote.
step_output() {
  tail -n "+$step_from" "$setup_log"
}
