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
# -fplugin: the GBA plugin of this toolchain gives code written for GCC 3.2 the meaning its
#   authors saw: plain pointers to I/O registers, VRAM, palette, OAM and save RAM are
#   volatile, a register store is a compiler memory barrier, delay loops keep their
#   iterations and wait loops re-read the flag an interrupt handler sets, variables may
#   share the .iwram/.ewram section names of code, quoted includes are found as on Windows
#   (backslashes, any case), copies and fills of save RAM, palette RAM, VRAM and OAM use
#   the widths that memory takes, a missing header's error is followed by a line saying
#   where the header is nearby or that a GBA library has it, and printf and scanf calls
#   whose formats need no floating point use the C library's integer-only formatter. It
#   touches nothing else, so the rest of the program is optimised as by any GCC 12, without
#   blanket flags.
# -fcommon: GCC 10 made -fno-common the default; old sources define globals in headers.
set -- -mcpu=arm7tdmi -mthumb-interwork -fdiagnostics-color=never \
  "-fplugin=$support/gbaplugin.so" -fcommon "$@"

# The C library, picolibc, on every run: its headers when compiling, the library with the
# toolchain's stdio streams (libgbasys) when linking; gba.specs says how.
set -- --specs="$support/gba.specs" --gba-support="$support" "$@"

if [ "$link" = yes ]; then
  # Our own start-up code and linker script, no other start files (gba.specs has none).
  # One read-write-execute segment is what a GBA image is, so ld's warning about it says
  # nothing here.
  set -- -Wl,--no-warn-rwx-segments "$@"
  if [ "$ownscript" = no ]; then
    # Unused parts of the libraries go (--gc-sections); the toolchain's linker scripts keep
    # every section of the program's own objects, used or not, such as the save-type
    # marker string that emulators and flash carts look for. A program's own script gets
    # no garbage collection, as it may not keep them.
    set -- -Wl,--gc-sections "$@"
    if [ "$multiboot" = yes ]; then
      set -- -T "$support/gba_mb.ld" "$@"
    else
      set -- -T "$support/gba_cart.ld" "$support/gba_cart.o" "$@"
    fi
  fi
fi

exec "$cc" "$@"
