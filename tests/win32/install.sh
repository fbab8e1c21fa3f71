#!/bin/sh
# QuorvelGBA tests - fixture: puts the fake toolchain where the tool looks, C:\devkitadv.
#   install.sh WORK POSIX-DRIVE-C
# The multiboot object is the POSIX side's own, so that both sides link the same bytes.
set -eu
WORK=$1
POSIXDRIVEC=$2
. "$(dirname "$0")/common.sh"
requiretools
kit="$DRIVEC/devkitadv"
mkdir -p "$kit/bin" "$kit/tools" "$kit/lib/gcc-lib/arm-agb-elf/3.2.2/include"
cp "$WORK/fake/gcc.exe" "$WORK/fake/objcopy.exe" "$kit/bin/"
cp "$WORK/fake/gbafix.exe" "$kit/tools/"
cp "$POSIXDRIVEC/devkitadv/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o" \
  "$kit/lib/gcc-lib/arm-agb-elf/3.2.2/include/"
