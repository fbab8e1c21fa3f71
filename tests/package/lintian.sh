#!/bin/sh
# QuorvelGBA tests - lintian, Debian's package checker, finds nothing in the source package
# and the binary packages, down to its pedantic and informational tags; each tag the
# package overrides has a comment that gives the reason.
#   lintian.sh WORK SRC
set -u
WORK=$1
SRC=$2
. "$(dirname "$0")/common.sh"
requiretools lintian
deb=$(debfile)
changes=${deb%.deb}.changes
[ -f "$changes" ] || { echo "FAIL: no $changes" >&2; exit 1; }
# The .changes names the source package, both binary packages and the build information.
# lintian warns on stderr when run as root; its findings go to stdout, one tag a line.
lintian --pedantic --display-info "$changes" > "$WORK/lintian.out" 2> "$WORK/lintian.err"
status=$?
cat "$WORK/lintian.out"
grep -v 'running with root privileges' "$WORK/lintian.err" >&2
if grep -q '^[A-Z]: ' "$WORK/lintian.out"; then
  fail "lintian reports tags: fix them, or override each with its reason"
elif [ "$status" -ne 0 ]; then
  fail "lintian exited with $status"
fi
# An override's reason is the comment right above it.
for overrides in "$SRC"/debian/*lintian-overrides "$SRC"/debian/source/lintian-overrides; do
  [ -f "$overrides" ] || continue
  awk -v file="$overrides" '
    /^#/ { reason = 1; next }
    /^[ \t]*$/ { reason = 0; next }
    !reason { print "FAIL: " file ": no comment gives the reason for: " $0; bad = 1 }
    END { exit bad }' "$overrides" >&2 || failures=$((failures + 1))
done
finish
