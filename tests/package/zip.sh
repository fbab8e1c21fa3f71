#!/bin/bash
# QuorvelGBA tests - the Windows zip of the cross-built tree: it holds quorvelgba.exe,
# README.txt and LICENSE.txt in one folder, and the unpacked quorvelgba.exe builds a project
# under Wine against the fake toolchain in C:\devkitadv, as the build tree's does.
#   zip.sh WORK WIN32WORK VERSION CPACK
# WIN32WORK is the Wine tests' folder: its Windows build tree, prefix and fake toolchain.
set -u
ZIPWORK=$1
WORK=$2
VERSION=$3
CPACK=$4
CMAKE=$(dirname "$CPACK")/cmake
. "$(dirname "$0")/../win32/common.sh"
requiretools
. "$(dirname "$0")/common.sh"

name=quorvelgba-$VERSION-win64
rm -rf "$ZIPWORK"
mkdir -p "$ZIPWORK"
"$CPACK" --config "$WORK/win/CPackConfig.cmake" -B "$ZIPWORK/out" > "$ZIPWORK/cpack.log" 2>&1 || {
  cat "$ZIPWORK/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
zip=$ZIPWORK/out/$name.zip
[ -f "$zip" ] || { ls "$ZIPWORK/out" >&2; echo "FAIL: no $zip" >&2; exit 1; }

listing=$("$CMAKE" -E tar tf "$zip" | sort | tr '\n' ' ')
expected="$name/LICENSE.txt $name/README.txt $name/quorvelgba.exe "
[ "$listing" = "$expected" ] || fail "the zip holds: $listing; expected: $expected"

mkdir -p "$ZIPWORK/unpacked"
(cd "$ZIPWORK/unpacked" && "$CMAKE" -E tar xf "$zip") || { echo "FAIL: unpacking" >&2; exit 1; }
exe=$ZIPWORK/unpacked/$name/quorvelgba.exe
cmp -s "$ZIPWORK/unpacked/$name/LICENSE.txt" "$(dirname "$0")/../../LICENSE" ||
  fail "LICENSE.txt is not the project's LICENSE"

# README.txt is the Windows users' own: plain text in CR LF lines that an 80-column console
# shows unwrapped, ASCII for every code page, and it says where devkitadv must be (first of
# all), what this build runs, its options, what belongs to the Linux toolchain alone, and
# how WSL gives that one.
readme=$ZIPWORK/unpacked/$name/README.txt
perl -e 'local $/; $_ = <>; exit 1 unless length && /\r\n\z/ && !/(?<!\r)\n/ && !/\r(?!\n)/' \
  "$readme" || fail "README.txt has a line that does not end in CR LF"
perl -ne 'exit 1 if /[^\x20-\x7e\r\n]/ || length > 81' "$readme" ||
  fail "README.txt has a line over 79 characters or a byte that is not printable ASCII"
perl -ne 'exit 1 if /^\s*#|`|\*\*|\]\(/' "$readme" || fail "README.txt is written in Markdown"
tr -d '\r' < "$readme" > "$ZIPWORK/readme.txt"
[ "$(head -1 "$ZIPWORK/readme.txt")" = "QuorvelGBA $VERSION for Windows" ] ||
  fail "README.txt does not open with the name and version"
# Its first lines say what the tool builds with and how that must be unpacked.
head -8 "$ZIPWORK/readme.txt" | tr '\n' ' ' | grep -Fq \
  'Devkit Advance (devkitadv), the GBA toolchain, which it does not include: devkitadv must be unpacked so that C:\devkitadv\bin\gcc.exe exists' ||
  fail "README.txt does not open with what devkitadv is and where it must be"
for said in 'C:\devkitadv\bin\gcc.exe' 'C:\devkitadv\bin\objcopy.exe' \
            'C:\devkitadv\tools\gbafix.exe' \
            'C:\devkitadv\lib\gcc-lib\arm-agb-elf\3.2.2\include\gba_multiboot.o' \
            "devkitadv's own GCC 3.2" 'compiler plugin' 'picolibc' "printf output in mGBA's log" \
            'WSL' "quorvelgba_${VERSION}_amd64.deb" --quick --run QUORVELGBA_EMULATOR; do
  grep -Fq -- "$said" "$ZIPWORK/readme.txt" || fail "README.txt does not say: $said"
done

project=$ZIPWORK/project
mkdir -p "$project"
echo 'int main(void) { return 0; }' > "$project/main.c"
echo old > "$project/old.sav"
(cd "$project" && wine "$exe" < /dev/null 2> ../wine.err | cat > ../wine.out
  echo "${PIPESTATUS[0]}" > ../wine.status)
status=$(cat "$ZIPWORK/wine.status")
[ "$status" = 0 ] || fail "exit status $status"
tr -d '\r' < "$ZIPWORK/wine.out" > "$ZIPWORK/wine.norm"
for line in "$tooltext_compiled" "$tooltext_linked" "$tooltext_imaged" \
            "gbafix: main.gba header fixed"; do
  grep -Fqx -- "$line" "$ZIPWORK/wine.norm" || fail "the transcript lacks: $line"
done
[ ! -e "$project/old.sav" ] || fail "the clean-up left old.sav"
# The image went through the four fake tools in order, from this main.c.
printf 'fake rom\nfake elf\nfake object\nint main(void) { return 0; }\n%s\n%s\n' \
  'fake multiboot object' 'header fixed' > "$ZIPWORK/expected.gba"
cmp -s "$ZIPWORK/expected.gba" "$project/main.gba" || fail "main.gba is not the chain of tools"
if [ "$failures" -ne 0 ]; then
  cat "$ZIPWORK/wine.out" "$ZIPWORK/wine.err" >&2
fi
finish
