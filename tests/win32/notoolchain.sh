#!/bin/bash
# QuorvelGBA tests - quorvelgba.exe under Wine in a prefix without C:\devkitadv: it stops
# with exit status 1, in two lines that name the folder and say how devkitadv must be laid
# out, and deletes nothing. Through pipes it ends at once; on a console of its own (under
# Wine, one on a terminal, as for a double-clicked program) it first waits for a key, but
# in a quick run; --help there shows Windows' paragraph, not the POSIX environment.
#   notoolchain.sh WORK
set -u
WORK=$1
TESTNAME=notoolchain
. "$(dirname "$0")/common.sh"
requiretools
requirescript
# Runs the tool in FOLDER on a terminal of its own, which under Wine is a console that only
# the tool has, as a double-clicked program's is; the key "k" is typed after DELAY seconds.
# What the terminal showed goes to TYPESCRIPT; the status is the tool's.
#   consolerun FOLDER TYPESCRIPT DELAY [ARGUMENTS]
consolerun() {
  (
    cd "$1" || exit 2
    # The typing stays open until the tool is done, since script ends its session at end
    # of input.
    exec 3< <(sleep "$3"; printf k; sleep 30)
    keys=$!
    TERM=xterm SHELL=/bin/sh timeout 60 script -qfec \
      "stty cols 200 rows 50; exec wine '$EXE' $4" "$2" <&3 > /dev/null
    status=$?
    kill "$keys" 2> /dev/null
    exit $status
  )
}

# A prefix of its own, since the shared one has the fake toolchain installed.
export WINEPREFIX="$WORK/bareprefix"

rm -rf "$WINEPREFIX"
wineboot -u
wineserver -w
trap 'wineserver -k 2> /dev/null' EXIT

newrun notoolchain
for file in main.c game.gba game.sav other.o other.elf notes.txt; do
  echo "keep $file" > "$run/project/$file"
done
ls -l "$run/project" > "$run/before"
(cd "$run/project" && wine "$EXE" < /dev/null > ../out 2> ../err)
status=$?

[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ ! -s "$run/out" ] || fail "it wrote on stdout: $(cat -A "$run/out")"
# The shell drops the last line feed of each.
expected="$(tooltext_notoolchain 'C:\devkitadv' 'bin\gcc.exe')"$'\n'"$tooltext_devkitlayout"
got=$(perl -pe 's/\r\n/\n/' "$run/err")
[ "$got" = "$expected" ] || fail "stderr is not the two lines: $(cat -A "$run/err")"

# On a console of its own it waits for the key typed after 5 s, and ends with status 1; a
# quick run ends at once.
for mode in held quick; do
  args=
  [ $mode = quick ] && args=--quick
  start=$(date +%s)
  consolerun "$run/project" "$run/$mode.typescript" 5 "$args"
  status=$?
  took=$(($(date +%s) - start))
  [ "$status" = 1 ] || fail "$mode: exit status $status on its own console, expected 1"
  prompts=$(grep -c 'Press any key to continue' "$run/$mode.typescript")
  if [ $mode = held ]; then
    [ "$prompts" = 1 ] || fail "held: $prompts key prompts on its own console, expected 1"
    [ "$took" -ge 5 ] || fail "held: ended after ${took} s, before its key"
  else
    [ "$prompts" = 0 ] || fail "quick: $prompts key prompts, expected none"
    [ "$took" -lt 5 ] || fail "quick: took ${took} s, as if it waited for the key"
  fi
  # Wine's console moves the cursor over each space instead of writing it.
  perl -pe 's/\e\[1C/ /g; s/\e\[[0-9;?]*[A-Za-z]//g' "$run/$mode.typescript" |
    grep -Fq -- "$tooltext_devkitlayout" || fail "$mode: no second line"
done

ls -l "$run/project" > "$run/after"
diff -u "$run/before" "$run/after" || fail "the folder changed"
for file in main.c game.gba game.sav other.o other.elf notes.txt; do
  [ "$(cat "$run/project/$file")" = "keep $file" ] || fail "$file changed"
done

# --help through a pipe: what applies on Windows, and nothing of the POSIX environment.
(cd "$run/project" && wine "$EXE" --help < /dev/null > ../help 2>&1)
for mention in --quick --run 'C:\devkitadv\bin\gcc.exe' README.txt QUORVELGBA_EMULATOR; do
  grep -Fq -- "$mention" "$run/help" || fail "--help lacks $mention"
done
for posix in QUORVELGBA_DRIVE_C NO_COLOR mgba-qt xdg-open 'Linux'; do
  grep -Fq -- "$posix" "$run/help" && fail "--help on Windows shows $posix"
done

finish "$run" err help held.typescript quick.typescript
