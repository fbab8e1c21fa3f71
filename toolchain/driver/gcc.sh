#!/bin/sh
# QuorvelGBA toolchain - devkitadv/bin/gcc: a GBA cross gcc over Debian's arm-none-eabi-gcc.
#
# Every run gets the GBA's CPU and the flags below; a link also gets the start-up code and
# linker script of this toolchain. A link that names gba_multiboot.o makes a multiboot image
# (EWRAM at 0x02000000); any other link makes a cartridge image (ROM at 0x08000000) with
# gba_cart.o. Anything that is not a link (-c, -S, -E, -v, --version, ...) is passed on
# unchanged after the common flags. The support files are found relative to this script, so
# the build tree and an installed prefix both work.

self=$(readlink -f -- "$0") || exit 1
root=$(dirname -- "$(dirname -- "$self")")
support=$root/lib/gba

cc=${QUORVELGBA_ARM_GCC:-arm-none-eabi-gcc}
if ! command -v "$cc" >/dev/null 2>&1; then
  echo "gcc: cannot run $cc: install the Debian packages gcc-arm-none-eabi," \
    "binutils-arm-none-eabi and picolibc-arm-none-eabi" >&2
  exit 127
fi

# Decide whether this run links, and with which layout.
link=yes
inputs=no
multiboot=no
ownscript=no
takesvalue=no
for arg in "$@"; do
  if [ "$takesvalue" = yes ]; then
    takesvalue=no
    [ "$prev" = -T ] && ownscript=yes
    continue
  fi
  case $arg in
    -c|-S|-E|-M|-MM|-fsyntax-only) link=no ;;
    -T*) ownscript=yes; [ "$arg" = -T ] && { takesvalue=yes; prev=-T; } ;;
    -Wl,-T*|-Wl,--script*) ownscript=yes ;;
    -o|-x|-I|-L|-D|-U|-u|-e|-l|-MF|-MT|-MQ|-include|-imacros|-isystem|-idirafter|\
    -iprefix|-iwithprefix|-iwithprefixbefore|-iquote|-isysroot|-Xlinker|-Xassembler|\
    -Xpreprocessor|-aux-info|--param|-wrapper)
      takesvalue=yes; prev=$arg ;;
    -*) ;;
    *)
      inputs=yes
      [ "$(basename -- "$arg")" = gba_multiboot.o ] && multiboot=yes ;;
  esac
done
# No input files (gcc -v, --version, -print-*): nothing to link.
[ "$inputs" = yes ] || link=no

# -mcpu=arm7tdmi -mthumb-interwork: the GBA's ARMv4T core; ARM and Thumb code call each
#   other through bx (ARMv4T has no blx).
# -fdiagnostics-color=never: messages take the colour of the console they are printed on.
# Code written for GCC 3.2 drives the hardware through plain, non-volatile pointers such as
# *(u16*)0x4000000 = 0x403; GCC 12 at -O2/-O3 drops such stores when nothing in the program
# reads them again, as before and inside the while(1) that ends an old
# main. These two flags are the least set that keeps them (checked in mGBA by the old-style
# test program); the RTL passes for dead stores and loop invariants still run:
# -fno-tree-dse: keeps stores that an endless loop follows (dead-store elimination otherwise
#   removes the display mode, DMA set-up and pixel copies of such a main).
# -fno-tree-loop-im: keeps a store inside an endless loop (store motion otherwise sinks it to
#   the loop's exit, which does not exist, and so drops it: while(1) { p[0] = frame++; }).
# -fcommon: GCC 10 made -fno-common the default; old sources define globals in headers.
set -- -mcpu=arm7tdmi -mthumb-interwork -fdiagnostics-color=never \
  -fno-tree-dse -fno-tree-loop-im -fcommon "$@"

# The C library, picolibc, on every run: its headers when compiling, the library with the
# toolchain's stdio streams (libgbasys) when linking; gba.specs says how.
set -- --specs="$support/gba.specs" --gba-support="$support" "$@"

if [ "$link" = yes ]; then
  # Our own start-up code and linker script, no other start files (gba.specs has none).
  # One read-write-execute segment is what a GBA image is, so ld's warning about it says
  # nothing here.
  set -- -Wl,--no-warn-rwx-segments "$@"
  if [ "$ownscript" = no ]; then
    if [ "$multiboot" = yes ]; then
      set -- -T "$support/gba_mb.ld" "$@"
    else
      set -- -T "$support/gba_cart.ld" "$support/gba_cart.o" "$@"
    fi
  fi
fi

exec "$cc" "$@"
