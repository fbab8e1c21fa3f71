#!/usr/bin/env bash
# QuorvelGBA bench - how often Wine fails to start a program, with nothing of ours involved.
#
# Usage: bench/winestarts.sh [RUNS] [PARALLEL]
#   RUNS      runs of `wine cmd /c "cmd /c exit 3"` (default 3000): two process starts each
#   PARALLEL  runs at once (default 32)
#
# Makes a Wine prefix of its own in a temporary folder. A run whose outer cmd.exe does not
# start, or whose inner one does not, ends with another status than 3 or prints something;
# cmd.exe then says "Can't recognize 'cmd /c exit 3' as an internal or external command",
# as it does of any program it cannot start. Wine's own reason is kept (WINEDEBUG shows the
# errors of its memory set-up). Prints whether Wine's loader has its preloader, the count
# of failed runs and each distinct reason. The Wine tests need that count at 0: without the
# preloader it was about 1 in 1500 runs on a 6.18 kernel.
set -euo pipefail

runs=${1:-3000}
parallel=${2:-32}
for tool in wine wineboot wineserver; do
  command -v "$tool" > /dev/null || { echo "winestarts: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
# The Wine tests' own set-up: their prefix under WORK, Wine quiet but for the errors of its
# memory set-up, and the check for the preloader.
WORK=$work
. "$(dirname "${BASH_SOURCE[0]}")/../tests/win32/common.sh"
cleanup() {
  wineserver -k 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot -i > /dev/null 2>&1
wineserver -w
# One server for all runs, kept for a minute after the last, and Wine's services started by
# a run of their own: they keep the streams of the run that starts them.
wineserver -p 60
wine cmd /c exit 0 < /dev/null > /dev/null 2>&1
if winepreloader; then
  echo "Wine's preloader: present"
else
  echo "Wine's preloader: absent"
fi

# One run: its output in RUN.txt, and RUN.out saying what went wrong when it did.
onerun() {
  local status=0
  wine cmd /c "cmd /c exit 3" < /dev/null > "$work/$1.txt" 2>&1 || status=$?
  if [ "$status" != 3 ] || [ -s "$work/$1.txt" ]; then
    printf 'status %s: %s\n' "$status" "$(tr -d '\r' < "$work/$1.txt" | tr '\n' ' ')" \
      > "$work/$1.out"
  fi
  rm -f "$work/$1.txt"
}
export -f onerun
export work

start=$(date +%s)
seq "$runs" | xargs -P "$parallel" -I{} bash -c 'onerun {}'
failed=$(find "$work" -maxdepth 1 -name '*.out' | wc -l)
echo "$failed of $runs runs failed ($parallel at once, $(( $(date +%s) - start )) s)"
if [ "$failed" -ne 0 ]; then
  cat "$work"/*.out | sed -E 's/^status [0-9]+: //' | sort | uniq -c | sort -rn
fi
