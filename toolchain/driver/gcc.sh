#!/bin/sh
# QuorvelGBA toolchain - devkitadv/bin/gcc: a GBA cross gcc over Debian's arm-none-eabi-gcc.
#
# Every run gets the fixed flags below, and the options and files it was given unchanged:
# they mean what they mean to arm-none-eabi-gcc. What a link adds (start-up code, linker
# script, libraries, the choice between a multiboot and a cartridge image) is in
# lib/gba/gba.specs, in the language of GCC's specs files. The support files are found
# relative to this script, so the build tree and an installed prefix both work.

self=$(readlink -f -- "$0") || exit 1
root=$(dirname -- "$(dirname -- "$self")")
support=$root/lib/gba

cc=${QUORVELGBA_ARM_GCC:-arm-none-eabi-gcc}
if ! command -v "$cc" >/dev/null 2>&1; then
  echo "gcc: cannot run $cc: install the Debian packages gcc-arm-none-eabi," \
    "binutils-arm-none-eabi and picolibc-arm-none-eabi" >&2
  exit 127
fi

# Windows opens MAIN.C or Main.c when main.c is asked for, and sources from DOS-era archives
# come named so. A C source named on the command line that is not there is looked up as
# Windows would: the one name of its folder that differs from it only in case is compiled,
# as C, and a compile (-c without -o) still makes the object the command named, main.o for
# main.c. Two such names are an error that names both: Windows never holds both. Nothing
# else of the command line is looked at.
casevariants() {
  dir=$(dirname -- "$1")
  want=$(basename -- "$1" | tr '[:upper:]' '[:lower:]')
  for candidate in "$dir"/* "$dir"/.*; do
    [ -f "$candidate" ] || continue
    name=$(basename -- "$candidate")
    [ "$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')" = "$want" ] || continue
    if [ "$dir" = . ]; then printf '%s\n' "$name"; else printf '%s\n' "$dir/$name"; fi
  done
}
compile=no
output=no
for arg; do
  case $arg in
    -c) compile=yes ;;
    -o*) output=yes ;;
  esac
done
count=$#
object=
while [ "$count" -gt 0 ]; do
  arg=$1
  shift
  count=$((count - 1))
  case $arg in
    -*|*/) ;;
    *.[cC])
      if [ ! -e "$arg" ] && [ ! -L "$arg" ]; then
        found=$(casevariants "$arg")
        case $found in
          "") ;;
          *"
"*)
            names=$(printf '%s\n' "$found" |
              awk '{ n[NR] = $0 } END { for (i = 1; i <= NR; i++)
                     printf "%s%s", n[i], i == NR ? "" : (i == NR - 1 ? " and " : ", ")
                     printf " are %s here", NR == 2 ? "both" : "all" }')
            echo "gcc: $arg: $names, and Windows would take them for one file: keep one" \
              "of them" >&2
            exit 1 ;;
          *)
            set -- "$@" -x c "$found" -x none
            object=$(basename -- "${arg%.*}").o
            continue ;;
        esac
      fi ;;
  esac
  set -- "$@" "$arg"
done
if [ -n "$object" ] && [ "$compile" = yes ] && [ "$output" = no ]; then
  set -- "$@" -o "$object"
fi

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
# --specs, --gba-support: the C library, start-up code and linker script; gba.specs says
#   how. A program's own --specs come after it and add to it or override it.
# -B lib/gba/bin/, last, so that a program's own -B comes first: the assembler and linker
#   found there write their output beside it and put it in place only when they succeed,
#   so a failed stage leaves an earlier main.o or main.elf as it was, and a read-only one
#   fails the stage. The linker also makes a cartridge image of a multiboot program that
#   does not fit EWRAM.
exec "$cc" -mcpu=arm7tdmi -mthumb-interwork -fdiagnostics-color=never \
  "-fplugin=$support/gbaplugin.so" -fcommon \
  --specs="$support/gba.specs" --gba-support="$support" "$@" -B "$support/bin/"
