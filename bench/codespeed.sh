#!/usr/bin/env bash
# QuorvelGBA bench - what the toolchain's meaning for old sources costs in speed.
#
# Usage: bench/codespeed.sh [RUNS] [BUILD_DIR]
#   RUNS       boots of each image (default 5)
#   BUILD_DIR  the build tree with drive C and bin/gbarun (default: build at the repository
#              root); what is missing is built there with cmake --build
#
# Builds bench/codespeed/main.c into two multiboot images: once as the tool compiles it
# (drive C's bin/gcc -c -O3 -mthumb-interwork, which loads the GBA plugin) and once by plain
# arm-none-eabi-gcc -mcpu=arm7tdmi -mthumb-interwork -O3; bin/gcc links both with the same
# start-up code and linker script. Each image boots RUNS times in mGBA; the program counts
# with the GBA's cascaded timers the cycles of a CPU-bound part (no hardware access) and of
# a pixel-drawing loop through a plain VRAM pointer. Prints every run, the medians and the
# ratios tool/plain (the target is at most 1.02 each).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
runs=${1:-5}
build=$(realpath -m -- "${2:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
gbarun=$build/bin/gbarun
multiboot=$devkit/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o

if [[ ! -x $gbarun || ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/gbaplugin.so ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DQUORVELGBA_TESTS=ON >&2
  cmake --build "$build" --target gbarunner gbastartup gbaplugin -j8 >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/bench/codespeed/main.c" "$work/main.c"
cd "$work"

"$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c -o tool.o
arm-none-eabi-gcc -mcpu=arm7tdmi -mthumb-interwork -O3 -c main.c -o plain.o
for side in tool plain; do
  "$devkit/bin/gcc" -marm -mthumb-interwork -o "$side.elf" "$side.o" "$multiboot"
  "$devkit/bin/objcopy" -O binary "$side.elf" "$side.gba"
done

# The four result words at the end of EWRAM, as halfwords: CPU cycles, pixel cycles,
# checksum, done marker. Prints "cpu pixels checksum".
measure() {
  "$gbarun" -f 200 -r 0x0203FF00 -r 0x0203FF02 -r 0x0203FF04 -r 0x0203FF06 \
    -r 0x0203FF08 -r 0x0203FF0A -r 0x0203FF0C "$1" |
    awk -v image="$1" '
      function hex(s,   n, i) {
        n = 0
        for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
        return n
      }
      /^0203ff0[0-9a-c]: / { v[substr($1, 7, 3)] = hex($2) }
      END {
        if (v["0c:"] != 24589) { print "bench: " image " did not finish" > "/dev/stderr"; exit 1 }
        printf "%d %d %08x\n", v["02:"] * 65536 + v["00:"], v["06:"] * 65536 + v["04:"],
               v["0a:"] * 65536 + v["08:"]
      }'
}

declare -A cpu pixels check
for side in tool plain; do
  cpu[$side]=""
  pixels[$side]=""
done
for ((i = 1; i <= runs; i++)); do
  for side in tool plain; do
    read -r c p k < <(measure "$side.gba")
    cpu[$side]+="$c "
    pixels[$side]+="$p "
    check[$side]=$k
    printf 'run %d %-5s: cpu %d cycles, pixels %d cycles, checksum %s\n' "$i" "$side" "$c" "$p" "$k"
  done
done

if [[ ${check[tool]} != "${check[plain]}" ]]; then
  echo "bench: the two builds computed different results (${check[tool]}, ${check[plain]})" >&2
  exit 1
fi
for part in cpu pixels; do
  declare -n times=$part
  t=$(printf '%s\n' ${times[tool]} | median)
  p=$(printf '%s\n' ${times[plain]} | median)
  awk -v part="$part" -v t="$t" -v p="$p" 'BEGIN {
    printf "median %-6s: tool %d cycles, plain -O3 %d cycles, ratio tool/plain %.4f (target at most 1.02)\n",
           part, t, p, t / p
  }'
done
printf 'image sizes: tool %d bytes, plain -O3 %d bytes\n' "$(stat -c %s tool.gba)" "$(stat -c %s plain.gba)"
