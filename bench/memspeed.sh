#!/usr/bin/env bash
# QuorvelGBA bench - the C library's copies and fills on video memory against newlib's.
#
# Usage: bench/memspeed.sh [BUILD_DIR]
#   BUILD_DIR  the build tree with drive C and bin/gbarun (default: build at the repository
#              root); what is missing is built there with cmake --build
#
# Builds bench/memspeed/main.c as the tool compiles it (bin/gcc -c -O3 -mthumb-interwork)
# and links it with bin/gcc three times: with the toolchain's own memcpy, memmove and
# memset (libgbasys), and with newlib's (Debian's libnewlib-arm-none-eabi, its ARMv4T builds
# for ARM and for Thumb) named on the link line, which takes them in place of the
# toolchain's. Each image runs in mGBA as multiboot and as a cartridge; the emulator is
# exact to the cycle, so one run each says it all. The program counts the cycles of each
# part with the cascaded timers and a checksum of what it wrote. Prints a table of cycles per
# part, the ratio of the toolchain to the faster newlib build (the target is at most 1.000
# each; a missed one makes the exit status 1), and whether newlib's routines left the same
# data as the toolchain's (newlib's memmove copies an overlapping range downwards byte by
# byte, and video memory takes no single bytes).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
gbarun=$build/bin/gbarun
multiboot=$devkit/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o
cc=${QUORVELGBA_ARM_GCC:-arm-none-eabi-gcc}

if [[ ! -x $gbarun || ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/libgbasys.a ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DQUORVELGBA_TESTS=ON >&2
  cmake --build "$build" --target gbarunner gbastartup gbalibc gbaplugin -j6 >&2
fi
newlibarm=$("$cc" -marm -mcpu=arm7tdmi -print-file-name=libc.a)
newlibthumb=$("$cc" -mthumb -mcpu=arm7tdmi -print-file-name=libc.a)
if [[ $newlibarm != /* || $newlibthumb != /* || $newlibarm == "$newlibthumb" ]]; then
  echo "memspeed: newlib is missing: install the Debian package libnewlib-arm-none-eabi" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/bench/memspeed/main.c" "$work/main.c"
cd "$work"

# newlib's three routines out of a libc.a, into DIR (its memcpy for ARMv4T is the one of
# memcpy-stub.o; memcpy.o holds the one for later architectures).
extract() {
  mkdir -p "$2"
  (cd "$2" && arm-none-eabi-ar x "$1" lib_a-memcpy-stub.o lib_a-memmove.o lib_a-memset.o)
}
extract "$newlibarm" newlib-arm
extract "$newlibthumb" newlib-thumb

"$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c -o main.o
sides=(toolchain newlib-arm newlib-thumb)
for side in "${sides[@]}"; do
  own=()
  [[ $side == toolchain ]] || own=("$side"/lib_a-memcpy-stub.o "$side"/lib_a-memmove.o "$side"/lib_a-memset.o)
  "$devkit/bin/gcc" -marm -mthumb-interwork -o "$side-mb.elf" "${own[@]}" main.o "$multiboot"
  "$devkit/bin/gcc" -marm -mthumb-interwork -o "$side-cart.elf" "${own[@]}" main.o
  for layout in mb cart; do
    "$devkit/bin/objcopy" -O binary "$side-$layout.elf" "$side-$layout.gba"
  done
done
# The routines the toolchain's images hold must be the toolchain's own.
if ! arm-none-eabi-nm toolchain-mb.elf | grep -q ' __gba_putbyte$'; then
  echo "memspeed: the toolchain's image does not hold the toolchain's memcpy" >&2
  exit 1
fi

parts=("screen copy x10" "palette" "sprite table" "OAM clear" "scroll up" "scroll down"
       "screen clear" "small copies")
n=${#parts[@]}
# measure IMAGE [-c]: prints the cycles of every part, then the checksum of every part's
# data, on one line.
measure() {
  local reads=()
  for ((i = 0; i < 2 * (2 * n + 1); i++)); do
    reads+=(-r $((0x0203FF00 + 2 * i)))
  done
  "$gbarun" ${2:-} -f 120 "${reads[@]}" "$1" | awk -v image="$1" -v n="$n" '
    /^0203ff[0-9a-f][0-9a-f]: / { h[(strtonum("0x" substr($1, 1, 8)) - 0x0203FF00) / 2] = strtonum("0x" $2) }
    END {
      if (h[4 * n] != 0x600D) { print "memspeed: " image " did not finish" > "/dev/stderr"; exit 1 }
      for (i = 0; i < 2 * n; i++) printf "%d ", h[2 * i + 1] * 65536 + h[2 * i]
      print ""
    }'
}

status=0
for layout in mb cart; do
  flag=
  [[ $layout == cart ]] && flag=-c
  read -r -a t < <(measure "toolchain-$layout.gba" $flag)
  read -r -a a < <(measure "newlib-arm-$layout.gba" $flag)
  read -r -a b < <(measure "newlib-thumb-$layout.gba" $flag)
  if [[ $layout == mb ]]; then
    echo "multiboot (the program in EWRAM):"
  else
    echo "cartridge (the program in ROM):"
  fi
  printf '  %-16s %11s %11s %12s %7s  %s\n' part toolchain newlib-arm newlib-thumb ratio \
    "newlib's data"
  tt=0 ta=0 tb=0
  for ((i = 0; i < n; i++)); do
    best=$(( a[i] < b[i] ? a[i] : b[i] ))
    ratio=$(awk -v x="${t[i]}" -v y="$best" 'BEGIN { printf "%.3f", x / y }')
    data=same
    [[ ${a[n + i]} == "${t[n + i]}" && ${b[n + i]} == "${t[n + i]}" ]] || data="differs"
    printf '  %-16s %11d %11d %12d %7s  %s\n' "${parts[i]}" "${t[i]}" "${a[i]}" "${b[i]}" \
      "$ratio" "$data"
    awk -v r="$ratio" 'BEGIN { exit !(r > 1.0) }' && status=1
    tt=$((tt + t[i])) ta=$((ta + a[i])) tb=$((tb + b[i]))
  done
  best=$(( ta < tb ? ta : tb ))
  printf '  %-16s %11d %11d %12d %7s\n' total "$tt" "$ta" "$tb" \
    "$(awk -v x="$tt" -v y="$best" 'BEGIN { printf "%.3f", x / y }')"
done
echo "(CPU cycles; ratio = toolchain / the faster newlib build, target at most 1.000;"
echo " newlib's data: whether newlib's routines left the same memory as the toolchain's)"
exit $status
