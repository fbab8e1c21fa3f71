#!/bin/sh
# QuorvelGBA tests - the manual page as built: man and groff render it without a warning,
# it has the sections a user looks for, and it carries the build's version.
#   manpage.sh PAGE VERSION
set -u
PAGE=$1
VERSION=$2
. "$(dirname "$0")/common.sh"
requiretools man groff
[ -f "$PAGE" ] || { echo "FAIL: no $PAGE" >&2; exit 1; }

out=$(MANWIDTH=80 man -l "$PAGE" 2>&1 > /dev/null)
[ -z "$out" ] || fail "man -l: $out"
out=$(groff -ww -z -man "$PAGE" 2>&1)
[ -z "$out" ] || fail "groff -ww: $out"

text=$(MANWIDTH=80 man -l "$PAGE" 2>/dev/null)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "FILES DELETED" "EXIT STATUS" ENVIRONMENT \
               FILES EXAMPLES; do
  echo "$text" | grep -qx "$heading" || fail "no section $heading"
done
for word in --help --version --quick --run QUORVELGBA_DRIVE_C QUORVELGBA_EMULATOR NO_COLOR \
            TERM; do
  echo "$text" | grep -qw -- "$word" || fail "$word is not described"
done
echo "$text" | tail -n 1 | grep -q "QuorvelGBA $VERSION" ||
  fail "the footer does not carry the version $VERSION: $(echo "$text" | tail -n 1)"
finish
