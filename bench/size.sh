#!/usr/bin/env bash
# QuorvelGBA bench - image sizes with the toolchain's C library against full newlib.
#
# Usage: bench/size.sh [BUILD_DIR]
#   BUILD_DIR  the build tree whose drive C holds the toolchain (default: build at the
#              repository root); the toolchain is built there with cmake --build when missing
#
# Every program (the example, the toolchain test programs and the programs of bench/size/)
# is built twice from the same main.c with the same flags as the tool uses
# (compile -O3 -mthumb-interwork, multiboot link): once with bin/gcc, that is picolibc and
# libgbasys, and once with Debian's full newlib (libnewlib-arm-none-eabi) through
# nosys.specs, as the toolchain linked before, with the same start-up code and linker
# script, and its libm (picolibc has the maths in libc). Prints the image size and the
# initialised RAM (.data and .tdata) of both, then the size targets: float sprintf, malloc
# and float arithmetic (floatmath) at most 16 KiB, integer-only library use at most 8 KiB,
# both through the integer-only names (integer) and through printf and sprintf with integer
# formats (oldinteger), no library (hello) at most 2 KiB; floattrig, the float program with
# sinf and cosf, is shown against 16 KiB too. Exits 1 when a target is missed.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m -- "${1:-$root/build}")
devkit=$build/lib/quorvelgba/c/devkitadv
cc=${QUORVELGBA_ARM_GCC:-arm-none-eabi-gcc}

if [[ ! -x $devkit/bin/gcc || ! -f $devkit/lib/gba/libgbasys.a ]]; then
  [[ -f $build/CMakeCache.txt ]] || cmake -S "$root" -B "$build" >&2
  cmake --build "$build" --target gbastartup gbalibc >&2
fi
newlibc=$("$cc" -marm -print-file-name=libc.a)
if [[ ! -f $newlibc ]] || ! "$cc" --specs=nosys.specs -print-file-name=libnosys.a | grep -q /; then
  echo "size: newlib is missing: install the Debian package libnewlib-arm-none-eabi" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The flags bin/gcc gives every run besides its C library; the newlib side gets them too.
common=(-mcpu=arm7tdmi -mthumb-interwork -fdiagnostics-color=never -fno-tree-dse
        -fno-tree-loop-im -fcommon)
mbobj=$devkit/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o

# What newlib needs from a platform and the start-up code does not give it: the empty
# _init and _fini its constructor and destructor walkers call, and the thread-pointer
# set-up of the start-up code, which newlib has no use for (its errno is not thread-local).
cat > "$work/newlib-glue.c" <<'GLUE'
void _init(void) {}
void _fini(void) {}
void _set_tls(void *block) { (void)block; }
GLUE
"$cc" "${common[@]}" -O2 -c "$work/newlib-glue.c" -o "$work/newlib-glue.o"

# image ELF IMAGE: prints "image-bytes data-bytes" of a linked program.
sizes() {
  local image=$(stat -c %s "$2")
  local data=$(arm-none-eabi-size -A "$1" | awk '$1 == ".data" || $1 == ".tdata" { n += $2 } END { print n + 0 }')
  echo "$image $data"
}

# toolchain DIR / newlib DIR: build DIR/main.c into DIR/<side>.gba; prints the sizes or "-".
toolchain() {
  local dir=$1 out=$1/toolchain
  mkdir -p "$out"
  if (cd "$out" && "$devkit/bin/gcc" -c -O3 -mthumb-interwork ../main.c -o main.o &&
      "$devkit/bin/gcc" -marm -mthumb-interwork -o main.elf main.o "$mbobj" &&
      "$devkit/bin/objcopy" -O binary main.elf main.gba) >"$out/log" 2>&1; then
    sizes "$out/main.elf" "$out/main.gba"
  else
    echo "- -"
  fi
}
newlib() {
  local dir=$1 out=$1/newlib
  mkdir -p "$out"
  if (cd "$out" && "$cc" "${common[@]}" -c -O3 -mthumb-interwork ../main.c -o main.o &&
      "$cc" "${common[@]}" -marm -mthumb-interwork -nostartfiles --specs=nosys.specs \
        -Wl,--no-warn-rwx-segments -T "$devkit/lib/gba/gba.ld" -o main.elf \
        "$devkit/lib/gba/gba_crt.o" main.o "$mbobj" \
        "$work/newlib-glue.o" -lm &&
      arm-none-eabi-objcopy -O binary main.elf main.gba) >"$out/log" 2>&1; then
    sizes "$out/main.elf" "$out/main.gba"
  else
    echo "- -"
  fi
}

programs=(
  "hello:$root/examples/hello"
  "floatmath:$root/bench/size/floatmath"
  "floattrig:$root/bench/size/floattrig"
  "integer:$root/bench/size/integer"
  "oldinteger:$root/bench/size/oldinteger"
)
for dir in "$root"/tests/toolchain/fixtures/*/; do
  name=$(basename "$dir")
  # Programs that are meant not to build.
  case $name in syntaxerror|undefined|toolarge) continue ;; esac
  programs+=("$name:${dir%/}")
done

declare -A image
printf '%-12s %12s %12s %8s %14s %12s\n' program toolchain newlib ratio "toolchain RAM" "newlib RAM"
for entry in "${programs[@]}"; do
  name=${entry%%:*}
  mkdir -p "$work/$name"
  cp "${entry#*:}/main.c" "$work/$name/main.c"
  read -r ti td < <(toolchain "$work/$name")
  read -r ni nd < <(newlib "$work/$name")
  image[$name]=$ti
  ratio=-
  [[ $ti != - && $ni != - ]] && ratio=$(awk -v a="$ti" -v b="$ni" 'BEGIN { printf "%.3f", a / b }')
  printf '%-12s %12s %12s %8s %14s %12s\n' "$name" "$ti" "$ni" "$ratio" "$td" "$nd"
done
echo "(bytes; ratio = toolchain / newlib; RAM = initialised .data and .tdata; - = does not build)"

echo
status=0
# target NAME LIMIT TEXT [shown]: one line; a missed target fails the run unless "shown".
target() {
  local name=$1 limit=$2 what=$3 verdict=met
  if [[ ${image[$name]} == - || ${image[$name]} -gt $limit ]]; then
    verdict=MISSED
    [[ ${4:-} == shown ]] && verdict="over (shown only)" || status=1
  fi
  printf '%-42s %-10s %6s bytes, at most %6s: %s\n' "$what" "$name" "${image[$name]}" "$limit" "$verdict"
}
target floatmath 16384 "float sprintf, malloc, float arithmetic:"
target floattrig 16384 "the same with sinf and cosf:" shown
target integer 8192 "integer-only library use:"
target oldinteger 8192 "the same through printf and sprintf:"
target hello 2048 "no library:"
exit $status
