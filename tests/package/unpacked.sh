#!/bin/sh
# QuorvelGBA tests - the package unpacked into a folder of its own, not /usr: the tool
# finds drive C beside its bin/ wherever the tree lies, and builds the example project.
#   unpacked.sh WORK SRC ROMHEADER
set -u
WORK=$1
SRC=$2
ROMHEADER=$3
. "$(dirname "$0")/common.sh"
requiretools dpkg-deb arm-none-eabi-gcc
deb=$(debfile)
root=$WORK/unpacked
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
buildhello "$root/usr/bin/quorvelgba" "$ROMHEADER" "$WORK/unpacked-hello/hello"
finish
