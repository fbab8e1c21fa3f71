#!/usr/bin/env bash
# QuorvelGBA bench - the compiler plugin's cost in instructions, which stay the same from
# run to run on a busy machine, where CPU time moves by a percent or two.
#
# Usage: bench/plugininstructions.sh [EVERY] [JOBS] [BUILD_DIR]
#   EVERY      take every EVERY-th source of GCC's c-torture execute suite, in sorted order
#              (default 20; 1 takes all of them, and takes long)
#   JOBS       compiles run side by side under valgrind (default 4)
#   BUILD_DIR  the build tree with drive C and the unpacked torture suite (default: build at
#              the repository root); what is missing is built there
#
# Each source compiles by the command the tool runs (drive C's bin/gcc -c -O3
# -mthumb-interwork, straight on arm-none-eabi-gcc) with the plugin and by the same
# command without it, under valgrind's callgrind, which counts every instruction of the
# driver, cc1 and the assembler. First an empty file: what loading the plugin alone costs.
# Prints the instructions with and without it for the empty file and summed over the
# sources, and the ratio plugin/plain over the sources (the compile-time target is at most
# 1.02). Sources that do not compile for the GBA count not.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
every=${1:-20}
jobs=${2:-4}
build=$(realpath -m -- "${3:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
suite=$build/tests/torture/execute

command -v valgrind >/dev/null ||
  { echo "bench: valgrind is missing (Debian package valgrind)" >&2; exit 1; }
if [[ ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/gbaplugin.so || ! -d $suite ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DQUORVELGBA_TESTS=ON >&2
  cmake --build "$build" --target gbastartup gbaplugin torturesuite -j8 >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compile's command lines, with the plugin and without it.
compilecommands "$devkit" "$work"
printf '%s\n' "${withplugin[@]}" > "$work/with.args"
printf '%s\n' "${plain[@]}" > "$work/plain.args"

# count SIDE SOURCE NAME: the instructions of one compile of SOURCE (with or plain), every
# process of it summed, on stdout; nothing when it does not compile.
count() {
  local side=$1 source=$2 dir=$work/$3.$1 args
  mkdir "$dir"
  mapfile -t args < "$work/$side.args"
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$dir/cg.%p" \
    arm-none-eabi-gcc "${args[@]}" "$source" -o "$dir/out.o" > /dev/null 2>&1 || true
  if [[ -f $dir/out.o ]]; then
    cat "$dir"/cg.* | awk '/^summary:/ { n += $2 } END { print n }'
  fi
  rm -rf "$dir"
}
# both SOURCE NAME: "WITH PLAIN" for one source, or nothing.
both() {
  local with plain
  with=$(count with "$1" "$2")
  plain=$(count plain "$1" "$2")
  [[ -n $with && -n $plain ]] && echo "$with $plain" || true
}
export -f count both
export work

: > "$work/empty.c"
read -r emptywith emptyplain < <(both "$work/empty.c" empty)
awk -v w="$emptywith" -v p="$emptyplain" 'BEGIN {
  printf "empty file: plugin %d, plain %d instructions, the plugin adds %d (%.1f%%)\n",
    w, p, w - p, (w - p) * 100 / p
}'

mapfile -t sources < <(cd "$suite" && ls ./*.c ieee/*.c builtins/*.c | sort |
  awk -v every="$every" 'NR % every == 1')
for ((i = 0; i < ${#sources[@]}; i++)); do
  printf '%s\n%s\n' "$suite/${sources[i]}" "s$i"
done | xargs -d '\n' -n 2 -P "$jobs" bash -c 'both "$1" "$2"' both > "$work/counts"
awk -v every="$every" -v total="${#sources[@]}" '{ w += $1; p += $2; n++ } END {
  printf "torture instructions: %d sources (of every %d-th, %d), plugin %.0f, plain %.0f, ",
    n, every, total, w, p
  printf "ratio plugin/plain %.4f (target at most 1.02)\n", w / p
}' "$work/counts"
