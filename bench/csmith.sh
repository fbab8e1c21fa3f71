#!/usr/bin/env bash
# QuorvelGBA bench - the compiler plugin against two suites written elsewhere: csmith's
# random programs give the same output with and without it, and GCC's c-torture suite
# compiles about as fast with it as without.
#
# Usage: bench/csmith.sh [PROGRAMS] [BUILD_DIR]
#   PROGRAMS   csmith programs, seeds 1 to PROGRAMS (default 100); 0 measures compile time only
#   BUILD_DIR  the build tree with drive C, bin/gbarun and the unpacked torture suite
#              (default: build at the repository root); what is missing is built there
#
# Programs: each csmith program (Debian's csmith, csmith --seed N) compiles as the tool
# compiles (drive C's bin/gcc -c -O3 -mthumb-interwork, which loads the plugin) and by the
# same command without the plugin, links with tests/torture/programend.c (which marks the
# end of main) and runs in mGBA as a cartridge for up to 600 frames, on every core. What each
# printed (its checksum, on the debug log) and how it ended must be the same both ways.
# Prints the programs whose output differs, then the counts.
#
# Compile time: every C source of GCC's c-torture execute suite that compiles, one after
# the other, by the same two commands, run straight on arm-none-eabi-gcc (no driver
# script), side by side: for each source one compile with the plugin and one without,
# which goes first alternating. Sums the CPU time (user + system) of each side and prints
# the ratio plugin/plain (the target is at most 1.02).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
programs=${1:-100}
build=$(realpath -m -- "${2:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
gbarun=$build/bin/gbarun
suite=$build/tests/torture/execute

if [[ ! -x $gbarun || ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/gbaplugin.so ||
      ! -d $suite ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DQUORVELGBA_TESTS=ON >&2
  cmake --build "$build" --target gbarunner gbastartup gbalibc gbaplugin torturesuite -j8 >&2
fi
command -v csmith >/dev/null ||
  { echo "bench: csmith is missing (Debian package csmith)" >&2; exit 1; }
[[ -f /usr/include/csmith/csmith.h ]] ||
  { echo "bench: csmith.h is missing (Debian package libcsmith-dev)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The compile's command lines, with the plugin and without it.
compilecommands "$devkit" "$work"
withoutplugin "$work/gcc-without-plugin" arm-none-eabi-gcc

if [[ $programs -gt 0 ]]; then
  "$devkit/bin/gcc" -c -O2 "$root/tests/torture/programend.c" -o "$work/programend.o"

  # One program both ways: writes WORK/N.result, "same", "same-object" or "differs", and
  # the two outputs beside it when they differ.
  program() {
    local seed=$1 dir=$work/p$1 side
    mkdir "$dir"
    # csmith reads the target's sizes from platform.info in its working folder (without
    # one it writes the host's there): the GBA's are 4 and 4.
    printf 'integer size = 4\npointer size = 4\n' > "$dir/platform.info"
    (cd "$dir" && csmith --seed "$seed" > main.c)
    for side in plugin plain; do
      local gcc=(env)
      [[ $side == plain ]] && gcc+=("QUORVELGBA_ARM_GCC=$work/gcc-without-plugin")
      gcc+=("$devkit/bin/gcc")
      (cd "$dir" &&
        "${gcc[@]}" -c -O3 -mthumb-interwork -w -I/usr/include/csmith main.c -o "$side.o" &&
        "${gcc[@]}" -o "$side.elf" "$side.o" "$work/programend.o" \
          -Wl,--wrap=main,--wrap=_exit,--wrap=abort &&
        "$devkit/bin/objcopy" -O binary "$side.elf" "$side.gba") > "$dir/$side.out" 2>&1 ||
        { echo "build failed" >> "$dir/$side.out"; continue; }
      local end
      end=$(arm-none-eabi-nm "$dir/$side.elf" | awk '$3 == "torture_end" { print $1 }')
      # The end marker's two halves, then the debug log; the pixel rows are left out.
      "$gbarun" -c -f 600 -r "0x$end" -r "$(printf '0x%x' $((0x$end + 2)))" "$dir/$side.gba" |
        grep -v '^ ' > "$dir/$side.out" || true
    done
    if ! cmp -s "$dir/plugin.out" "$dir/plain.out"; then
      echo differs > "$work/$seed.result"
      cp "$dir/plugin.out" "$work/$seed.plugin"
      cp "$dir/plain.out" "$work/$seed.plain"
    elif cmp -s "$dir/plugin.o" "$dir/plain.o"; then
      echo same-object > "$work/$seed.result"
    else
      echo same > "$work/$seed.result"
    fi
    # The last run's end, for the counts: finished or not.
    grep -q ': 6421$' "$dir/plugin.out" && echo ended >> "$work/$seed.result"
    rm -rf "$dir"
  }
  export -f program
  export work devkit gbarun

  start=$SECONDS
  seq 1 "$programs" | xargs -P "$(nproc)" -I{} bash -c 'program {}'
  differ=0 sameobject=0 ended=0
  for ((seed = 1; seed <= programs; seed++)); do
    result=$(head -1 "$work/$seed.result")
    grep -qx ended "$work/$seed.result" && ended=$((ended + 1))
    case $result in
      differs)
        differ=$((differ + 1))
        echo "program $seed: the output differs"
        diff "$work/$seed.plugin" "$work/$seed.plain" | head -10 || true ;;
      same-object) sameobject=$((sameobject + 1)) ;;
    esac
  done
  printf 'csmith: %d programs, %d with different output, %d compiled to identical objects, ' \
    "$programs" "$differ" "$sameobject"
  printf '%d ended within 600 frames (%d s)\n' "$ended" $((SECONDS - start))
fi

# Compile time, side by side.
TIMEFORMAT='%3U %3S'
mapfile -t sources < <(cd "$suite" && ls ./*.c ieee/*.c builtins/*.c | sort)
plugintime=0 plaintime=0 compiled=0
# Runs one compile; prints its CPU time, user + system, in milliseconds.
cputime() {
  local t
  t=$( { time arm-none-eabi-gcc "$@" > /dev/null 2>&1; } 2>&1 ) || true
  local user=${t% *} system=${t#* }
  echo $((10#${user/./} + 10#${system/./}))
}
i=0
for source in "${sources[@]}"; do
  i=$((i + 1))
  if ((i % 2)); then
    a=$(cputime "${withplugin[@]}" "$suite/$source" -o "$work/a.o")
    b=$(cputime "${plain[@]}" "$suite/$source" -o "$work/b.o")
  else
    b=$(cputime "${plain[@]}" "$suite/$source" -o "$work/b.o")
    a=$(cputime "${withplugin[@]}" "$suite/$source" -o "$work/a.o")
  fi
  # A source that does not compile (for another target, or needing __int128) counts not.
  [[ -f $work/a.o && -f $work/b.o ]] || { rm -f "$work/a.o" "$work/b.o"; continue; }
  rm -f "$work/a.o" "$work/b.o"
  plugintime=$((plugintime + a))
  plaintime=$((plaintime + b))
  compiled=$((compiled + 1))
done
awk -v n="$compiled" -v t="$plugintime" -v p="$plaintime" 'BEGIN {
  printf "torture compile time: %d sources, plugin %.2f s, plain %.2f s, ", n, t / 1000, p / 1000
  printf "ratio plugin/plain %.4f (target at most 1.02)\n", t / p
}'
