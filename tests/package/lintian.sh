#!/bin/sh
# QuorvelGBA tests - lintian, Debian's package checker, finds no error in the package.
#   lintian.sh WORK
set -u
WORK=$1
. "$(dirname "$0")/common.sh"
requiretools lintian
deb=$(debfile)
# lintian warns on stderr when run as root; its findings go to stdout, one tag a line.
lintian "$deb" > "$WORK/lintian.out" 2> "$WORK/lintian.err"
status=$?
cat "$WORK/lintian.out"
grep -v 'running with root privileges' "$WORK/lintian.err" >&2
if grep -q '^E: ' "$WORK/lintian.out"; then
  fail "lintian reports errors"
elif [ "$status" -ne 0 ]; then
  fail "lintian exited with $status"
fi
finish
