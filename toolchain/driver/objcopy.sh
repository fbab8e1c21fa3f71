#!/bin/sh
# QuorvelGBA toolchain - devkitadv/bin/objcopy: Debian's arm-none-eabi-objcopy.
oc=${QUORVELGBA_ARM_OBJCOPY:-arm-none-eabi-objcopy}
if ! command -v "$oc" >/dev/null 2>&1; then
  echo "objcopy: cannot run $oc: install the Debian package binutils-arm-none-eabi" >&2
  exit 127
fi
exec "$oc" "$@"
