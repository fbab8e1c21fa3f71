#!/usr/bin/env bash
# QuorvelGBA bench - compile time of the GBA compiler plugin on a huge function.
#
# Usage: bench/plugintime.sh [RUNS] [BRANCHES] [BUILD_DIR]
#   RUNS       compiles of each source each way, interleaved (default 5)
#   BRANCHES   if/else branches of the generated function (default 1000)
#   BUILD_DIR  the build tree whose drive C holds the toolchain (default: build at the
#              repository root); the plugin is built there with cmake --build when missing
#
# Two generated sources, each one function of BRANCHES branches with a hardware store in
# each: `constant` stores twice to a constant VRAM address in each branch (the plain
# compiler keeps only the second store); `pointer` gives a VRAM
# pointer an offset in each if/else branch and stores through it, so the plugin follows the
# address through as many merges. Each is compiled with the tool's command (bin/gcc -c -O3
# -mthumb-interwork) with the plugin and without it (the same bin/gcc over a cross gcc that
# drops -fplugin); the objects must differ, or the plugin did nothing. Prints every pair,
# the medians and the ratio plugin/plain per source, whose target is at most 1.10; exits 1
# when one is missed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
runs=${1:-5}
branches=${2:-1000}
build=$(realpath -m -- "${3:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
cc=${QUORVELGBA_ARM_GCC:-arm-none-eabi-gcc}

if [[ ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/gbaplugin.so ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" >&2
  cmake --build "$build" --target gbastartup gbaplugin >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

withoutplugin "$work/plain-gcc" "$cc"

mkdir "$work/constant" "$work/pointer"
{
  echo "typedef unsigned short u16;"
  echo "void draw(unsigned x) {"
  for ((i = 0; i < branches; i++)); do
    echo "  if (x == $i) { ((u16 *)0x6000000)[$i] = x; ((u16 *)0x6000000)[$i] = x + 1; }"
  done
  echo "}"
} > "$work/constant/main.c"
{
  echo "typedef unsigned short u16;"
  echo "void draw(const int *k) {"
  echo "  u16 *p = (u16 *)0x6000000;"
  for ((i = 0; i < branches; i++)); do
    echo "  if (k[$i]) p += $((i % 13 + 1)); else p += $((i % 5 + 2));"
    echo "  *p = $i;"
  done
  echo "}"
} > "$work/pointer/main.c"

# Milliseconds one compile in folder $1 takes, $2 with or plain.
compile() {
  local start end
  start=$(date +%s%N)
  if [[ $2 == with ]]; then
    (cd "$1" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork main.c -o with.o)
  else
    (cd "$1" && QUORVELGBA_ARM_GCC="$work/plain-gcc" "$devkit/bin/gcc" -c -O3 \
      -mthumb-interwork main.c -o plain.o)
  fi
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

missed=0
for source in constant pointer; do
  echo "$source: $branches branches, $runs compiles each way"
  withtimes=() plaintimes=()
  for ((r = 1; r <= runs; r++)); do
    w=$(compile "$work/$source" with)
    p=$(compile "$work/$source" plain)
    withtimes+=("$w") plaintimes+=("$p")
    echo "  run $r: with plugin $w ms, plain $p ms"
  done
  if cmp -s "$work/$source/with.o" "$work/$source/plain.o"; then
    echo "plugintime: the plugin changed nothing in $source" >&2
    exit 1
  fi
  with=$(printf '%s\n' "${withtimes[@]}" | median)
  plain=$(printf '%s\n' "${plaintimes[@]}" | median)
  ratio=$(awk -v w="$with" -v p="$plain" 'BEGIN { printf "%.3f", w / p }')
  echo "  median: with plugin $with ms, plain $plain ms, ratio $ratio (target at most 1.10)"
  if awk -v r="$ratio" 'BEGIN { exit !(r > 1.10) }'; then
    echo "plugintime: $source takes more than 1.10 times the plain compile" >&2
    missed=1
  fi
done
exit $missed
