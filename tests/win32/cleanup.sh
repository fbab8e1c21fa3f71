#!/bin/sh
# QuorvelGBA tests - fixture clean-up: ends every Wine process of the prefix, a cmd.exe
# left waiting in a prompt included.
WORK=$1
. "$(dirname "$0")/common.sh"
requiretools
wineserver -k || true
exit 0
