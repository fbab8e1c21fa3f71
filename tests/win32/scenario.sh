#!/bin/bash
# QuorvelGBA tests - one project folder built by quorvelgba.exe under Wine's cmd.exe and by
# the POSIX build, side by side: same stdout, same exit status, same clean-up.
#   scenario.sh WORK SCENARIO POSIX-TOOL POSIX-DRIVE-C
# SCENARIO is success (a good main.c), nomain (no main.c), othersource (no main.c but a
# game.c), broken (a compile error), quick (a good main.c, built with --quick) or variant (a
# good main.c beside a broken MAIN.C).
set -u
WORK=$1
SCENARIO=$2
POSIXTOOL=$3
POSIXDRIVEC=$4
TESTNAME=$SCENARIO
. "$(dirname "$0")/common.sh"
requiretools
nomain=false
case $SCENARIO in nomain | othersource) nomain=true ;; esac

# The same project folder for both tools: old products of every kind, among files that
# must survive the clean-up. Without a main.c nothing is deleted, so there are no old
# main.* products for the later stages to pick up.
makeproject() {
  rm -rf "$1"
  mkdir -p "$1/sub"
  olds="a.o b.elf x.sav old.gba sub/old.gba"
  $nomain || olds="$olds main.o main.elf main.gba"
  for old in $olds; do
    echo "old $old" > "$1/$old"
  done
  echo keep > "$1/keep.txt"
  echo keep > "$1/notes.gb"
  echo keep > "$1/main.c.txt"
  case $SCENARIO in
    success | quick) echo 'int main(void) { return 0; }' > "$1/main.c" ;;
    variant)
      echo 'int main(void) { return 0; }' > "$1/main.c"
      printf 'int main(void) {\n  FAKE_COMPILE_ERROR\n}\n' > "$1/MAIN.C"
      ;;
    broken) printf 'int main(void) {\n  FAKE_COMPILE_ERROR\n}\n' > "$1/main.c" ;;
    nomain) ;;
    othersource) echo 'int main(void) { return 0; }' > "$1/game.c" ;;
    *) echo "unknown scenario $SCENARIO" >&2; exit 2 ;;
  esac
}

run="$WORK/$SCENARIO"
makeproject "$run/posix"
makeproject "$run/wine"
args=()
[ "$SCENARIO" = quick ] && args=(--quick)

# Both run at once: each waits 9 s before its three stage commands. stdout goes through a
# pipe, stdin is empty so that every key prompt returns at once.
(cd "$run/posix" &&
  QUORVELGBA_DRIVE_C="$POSIXDRIVEC" "$POSIXTOOL" "${args[@]}" < /dev/null 2> ../posix.err |
    cat > ../posix.out
  echo "${PIPESTATUS[0]}" > ../posix.status) &
started=$(date +%s)
(cd "$run/wine" &&
  wine "$EXE" "${args[@]}" < /dev/null 2> ../wine.err | cat > ../wine.out
  echo "${PIPESTATUS[0]}" > ../wine.status)
took=$(($(date +%s) - started))
wait

# Wine's C runtime writes CR LF, and each interpreter has its own pause prompt: Wine's
# ends without a line feed, the stand-in's with one.
perl -0pe 's/\r\n/\n/g; s/Press any key to continue\.\.\. /<pause>\n/g' \
  "$run/wine.out" > "$run/wine.norm"
PROMPT=$tooltext_prompt perl -0pe 's/\Q$ENV{PROMPT}\E\n/<pause>\n/g' \
  "$run/posix.out" > "$run/posix.norm"

if ! diff -u --label posix "$run/posix.norm" --label wine "$run/wine.norm"; then
  fail "the two transcripts differ"
fi
if perl -ne 'exit 1 if /\r/' "$run/wine.norm"; then :; else
  fail "a carriage return that is not part of a line end"
fi

# A few lines each transcript must hold, so that two equally broken runs cannot agree.
case $SCENARIO in
  success | quick)
    status=0
    expect=("$tooltext_compiled" "$tooltext_linked" "$tooltext_imaged"
            "gbafix: main.gba header fixed")
    ;;
  variant)
    status=0
    expect=("MAIN.C$tooltext_casevariant"
            "No errors were found. In the process, an .O file was created."
            $'ROM Built! \x02' "gbafix: main.gba header fixed")
    ;;
  nomain)
    status=1
    expect=("$tooltext_nosource" "$tooltext_noobject" "$tooltext_noelf")
    ;;
  othersource)
    status=1
    expect=("$tooltext_nosource" "$(tooltext_othersources game.c)" "$tooltext_noobject")
    ;;
  broken)
    status=1
    expect=("main.c:2: error: FAKE_COMPILE_ERROR" "$tooltext_sourceerrors" "$tooltext_noobject")
    ;;
esac
for line in "${expect[@]}"; do
  grep -Fqx -- "$line" "$run/wine.norm" || fail "the Wine transcript lacks: $line"
done

# A quick run neither waits nor prompts; every other one prompts once, at its close.
if [ $SCENARIO = quick ]; then
  [ "$took" -lt 9 ] || fail "the quick run under Wine took $took s, as long as the waits"
  grep -q '<pause>' "$run/wine.norm" && fail "the quick run prompted for a key"
fi

for side in posix wine; do
  got=$(cat "$run/$side.status")
  [ "$got" = "$status" ] || fail "$side exit status $got, expected $status"
  dir="$run/$side"
  for old in a.o b.elf x.sav old.gba; do
    if $nomain; then
      [ -f "$dir/$old" ] || fail "$side: $old deleted, though there is no main.c to build"
    else
      [ ! -e "$dir/$old" ] || fail "$side: the clean-up left $old"
    fi
  done
  for kept in keep.txt notes.gb main.c.txt sub/old.gba; do
    [ -f "$dir/$kept" ] || fail "$side: the clean-up removed $kept"
  done
  for product in main.o main.elf main.gba; do
    if [ $SCENARIO = success ] || [ $SCENARIO = quick ] || [ $SCENARIO = variant ]; then
      [ -f "$dir/$product" ] || fail "$side: no $product"
    else
      [ ! -e "$dir/$product" ] || fail "$side: $product, from the old run or a failed stage"
    fi
  done
done
if ! $nomain && [ $SCENARIO != broken ]; then
  # The image went through all four tools, in order, from this main.c.
  printf 'fake rom\nfake elf\nfake object\nint main(void) { return 0; }\n%s\n%s\n' \
    'fake multiboot object' 'header fixed' \
    > "$run/expected.gba"
  for side in posix wine; do
    cmp -s "$run/expected.gba" "$run/$side/main.gba" || fail "$side: main.gba is not the chain"
  done
fi

finish "$run" posix.err wine.err
