#!/bin/sh
# QuorvelGBA tests - fixture: creates the Wine prefix once and waits until it is settled.
set -eu
WORK=$1
. "$(dirname "$0")/common.sh"
requiretools
ready="$WORK/prefix.ready"
if [ ! -f "$ready" ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$WORK"
  # The first-run messages would otherwise land in the first program's stderr.
  wineboot -u
  wineserver -w
  touch "$ready"
fi
