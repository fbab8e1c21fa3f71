#!/usr/bin/env bash
# QuorvelGBA bench - the tool against a plain sh script that does the same work.
#
# Usage: bench/bench.sh [PAIRS] [BUILD_DIR]
#   PAIRS      tool/script pairs to run, interleaved (default 5)
#   BUILD_DIR  the build tree that holds bin/quorvelgba (default: build at the repository
#              root); when the binary is missing it is built there with cmake --build
#
# Both sides build a small main.c with the fake toolchain (tests/fake/, built into the build
# tree's tests/fake/drive-c, which needs the tree configured with tests), in a fresh
# folder each run, stdin from /dev/null and stdout and stderr to /dev/null: the same four
# deletions, the same lines, three `sleep 3` waits, the same three toolchain commands, the
# fix-up and the closing prompt. Prints every pair, both medians, the ratio tool/script
# (the target is at most 1.000) and the tool's own time beyond its 9 s of waits.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/common.sh"
pairs=${1:-5}
build=$(realpath -m -- "${2:-$root/build}")
tool=$build/bin/quorvelgba
drive=$build/tests/fake/drive-c
toolchain=$drive/devkitadv

if [[ ! -x $tool || ! -x $toolchain/bin/gcc ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" -DQUORVELGBA_TESTS=ON >&2
  cmake --build "$build" --target quorvelgba fakedrive >&2
fi
for program in bin/gcc bin/objcopy tools/gbafix; do
  [[ -x $toolchain/$program ]] || { echo "bench: $toolchain/$program is not executable" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The same run as plain sh: what a batch file of the same commands would do.
cat > "$work/script.sh" <<SCRIPT
rm -f -- *.gba *.o *.elf *.sav
echo "Quorvel GBA - one-step GBA ROM builder, made by the QuorvelGBA developers."
echo "For this tool to work properly, your GBA Projects must all be organized in folders."
echo "The source file MUST be named 'main.c.'"
echo; echo; echo; echo
echo "The ROM source code is being checked. Please wait a moment..."
sleep 3
if '$toolchain/bin/gcc' -c -O3 -mthumb-interwork main.c; then
  echo "No errors were found. In the process, an .O file was created."; echo
fi
echo "Making an .elf file from the .o file..."
sleep 3
if '$toolchain/bin/gcc' -marm -mthumb-interwork -o main.elf main.o '$toolchain/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o'; then
  printf 'ELF Built! \002\n'; echo
fi
echo "Making GBA ROM file from the .elf file..."
sleep 3
if '$toolchain/bin/objcopy' -O binary main.elf main.gba; then
  printf 'ROM Built! \002\n'; echo
fi
'$toolchain/tools/gbafix' main.gba
printf 'Press any key to continue . . . '
read -r key || true
echo
SCRIPT

# Runs one side in a fresh project folder and prints its wall time in seconds.
timed() {
  local folder
  folder=$(mktemp -d "$work/run.XXXXXX")
  printf 'int main(void) {\n  return 0;\n}\n' > "$folder/main.c"
  local start=$EPOCHREALTIME
  (cd "$folder" && "$@" < /dev/null > /dev/null 2>&1) || true
  local end=$EPOCHREALTIME
  if [[ ! -f $folder/main.gba ]]; then
    echo "bench: $* made no main.gba in $folder" >&2
    exit 1
  fi
  rm -rf "$folder"
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# Where the tool finds its drive C; the script names its programs directly.
export QUORVELGBA_DRIVE_C=$drive

tooltimes=()
scripttimes=()
for ((i = 1; i <= pairs; i++)); do
  t=$(timed "$tool") || exit 1
  s=$(timed sh "$work/script.sh") || exit 1
  tooltimes+=("$t")
  scripttimes+=("$s")
  printf 'pair %d: tool %.3f s, script %.3f s\n' "$i" "$t" "$s"
done

toolmedian=$(printf '%s\n' "${tooltimes[@]}" | median)
scriptmedian=$(printf '%s\n' "${scripttimes[@]}" | median)
printf 'median tool:   %.3f s\n' "$toolmedian"
printf 'median script: %.3f s\n' "$scriptmedian"
awk -v t="$toolmedian" -v s="$scriptmedian" 'BEGIN {
  printf "ratio tool/script: %.3f (target at most 1.000)\n", t / s
  printf "tool time beyond its 9 s of waits: %.3f s\n", t - 9
}'
