#!/bin/sh
# QuorvelGBA tests - fixture: builds the Debian packages from debian/ with dpkg-buildpackage,
# in a copy of the source tree under WORK/out (dpkg-buildpackage writes beside the tree it
# builds), and checks the package's name, control fields and files, its hardening and its
# -dbgsym package.
#   deb.sh WORK SRC VERSION
set -u
WORK=$1
SRC=$2
VERSION=$3
. "$(dirname "$0")/common.sh"
requiretools dpkg-buildpackage dh dpkg-deb readelf

rm -rf "$WORK/out"
tree=$WORK/out/quorvelgba-$VERSION
mkdir -p "$tree"
copysource "$SRC" "$tree"
# The suite itself runs the tests: the package is built without them (nocheck), so with
# only the packages that a build needs.
(cd "$tree" && env DEB_BUILD_OPTIONS="nocheck parallel=8" \
   dpkg-buildpackage -us -uc -Pnocheck) > "$WORK/dpkg-buildpackage.log" 2>&1 || {
  tail -n 40 "$WORK/dpkg-buildpackage.log" >&2
  echo "FAIL: dpkg-buildpackage (the whole log is $WORK/dpkg-buildpackage.log)" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$(debfile)
for file in "$deb" "$WORK/out/quorvelgba-dbgsym_${VERSION}_$arch.deb" \
            "$WORK/out/quorvelgba_${VERSION}_$arch.changes" "$WORK/out/quorvelgba_$VERSION.dsc"; do
  [ -f "$file" ] || fail "dpkg-buildpackage made no $file"
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvelgba ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version), the build's is $VERSION"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"

# Depends: the toolchain's packages with a lower bound, and the libraries of the host
# programs; each bound must hold for what is installed here, where the tests run.
depends=$(field Depends)
echo "Depends: $depends"
for pkg in gcc-arm-none-eabi binutils-arm-none-eabi picolibc-arm-none-eabi libc6 libstdc++6; do
  entry=$(echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep "^$pkg\( \|$\)" |
    grep -v '(<< ') || { fail "Depends lacks $pkg"; continue; }
  case $entry in
    *"(>= "*")") ;;
    *) fail "Depends has $entry, without a lower version bound"; continue ;;
  esac
  bound=$(echo "$entry" | sed 's/.*(>= \(.*\))/\1/')
  have=$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null) || have=
  if [ -z "$have" ]; then
    fail "$pkg, which the package depends on, is not installed here"
  elif ! dpkg --compare-versions "$have" ge "$bound"; then
    fail "$pkg is $have here, below the bound $bound"
  fi
done

# The compiler plugin is built for the one GCC release installed here: Depends holds gcc
# below the next release, and what is installed is below that bound.
upper=$(echo "$depends" | tr ',' '\n' | sed -n 's/^ *gcc-arm-none-eabi (<< \(.*\))$/\1/p')
gcc=$(dpkg-query -W -f='${Version}' gcc-arm-none-eabi)
if [ -z "$upper" ]; then
  fail "Depends has no upper bound for gcc-arm-none-eabi, which the plugin is built for"
elif ! dpkg --compare-versions "$gcc" lt "$upper"; then
  fail "gcc-arm-none-eabi here ($gcc) is not below the bound $upper"
fi

# The files: the program, drive C with its executables, the manual page and the docs;
# nothing else, nothing outside /usr, everything owned by root; libc.a a link.
dpkg-deb -c "$deb" > "$WORK/contents"
mode() { awk -v p="./$1" '$6 == p { print $1 }' "$WORK/contents"; }
kit=usr/lib/quorvelgba/c/devkitadv
for entry in \
    "usr/bin/quorvelgba -rwxr-xr-x" \
    "$kit/bin/gcc -rwxr-xr-x" \
    "$kit/bin/objcopy -rwxr-xr-x" \
    "$kit/tools/gbafix -rwxr-xr-x" \
    "$kit/lib/gcc-lib/arm-agb-elf/3.2.2/include/gba_multiboot.o -rw-r--r--" \
    "$kit/lib/gba/gba_crt.o -rw-r--r--" \
    "$kit/lib/gba/gba.ld -rw-r--r--" \
    "$kit/lib/gba/libgbasys.a -rw-r--r--" \
    "$kit/lib/gba/libc.a lrwxrwxrwx" \
    "usr/share/man/man1/quorvelgba.1.gz -rw-r--r--" \
    "usr/share/doc/quorvelgba/copyright -rw-r--r--" \
    "usr/share/doc/quorvelgba/changelog.gz -rw-r--r--" \
    "usr/share/doc/quorvelgba/README.Debian -rw-r--r--" \
    "usr/share/doc/quorvelgba/examples/main.c -rw-r--r--"; do
  set -- $entry
  got=$(mode "$1")
  [ "$got" = "$2" ] || fail "$1: ${got:-missing}, expected $2"
done
target=$(awk -v p="./$kit/lib/gba/libc.a" '$6 == p { print $8 }' "$WORK/contents")
[ "$target" = libgbasys.a ] || fail "libc.a links to '$target', not libgbasys.a beside it"
stray=
while read -r perms owner size date time path more; do
  case $path in
    ./ | ./usr/ | ./usr/bin/ | ./usr/lib/ | ./usr/share/ | ./usr/share/doc/ | ./usr/share/man/ | \
    ./usr/share/man/man1/ | ./usr/share/lintian/ | ./usr/share/lintian/overrides/) ;;
    ./usr/bin/quorvelgba | ./usr/lib/quorvelgba/* | ./usr/share/doc/quorvelgba/ | \
    ./usr/share/doc/quorvelgba/examples/ | ./usr/share/doc/quorvelgba/examples/main.c | \
    ./usr/share/doc/quorvelgba/README.Debian | ./usr/share/doc/quorvelgba/changelog.gz | \
    ./usr/share/doc/quorvelgba/copyright | ./usr/share/man/man1/quorvelgba.1.gz | \
    ./usr/share/lintian/overrides/quorvelgba) ;;
    *) stray="$stray $path" ;;
  esac
done < "$WORK/contents"
[ -z "$stray" ] || fail "files that do not belong in the package:$stray"
awk '$2 != "root/root" { print $6 }' "$WORK/contents" > "$WORK/owners"
[ ! -s "$WORK/owners" ] || fail "not owned by root: $(cat "$WORK/owners")"

# Unpacked: the manual page carries the build's version, the README is the installed
# tool's, and no file names the tree it was built in.
root=$WORK/contents-root
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
zcat "$root/usr/share/man/man1/quorvelgba.1.gz" | grep -q "^\.TH .*\"QuorvelGBA $VERSION\"" ||
  fail "the manual page does not carry the version $VERSION"
readme=$root/usr/share/doc/quorvelgba/README.Debian
for said in /usr/lib/quorvelgba/c QUORVELGBA_DRIVE_C "man quorvelgba" main.map mgba-qt; do
  grep -qF -- "$said" "$readme" || fail "README.Debian does not say: $said"
done
! grep -qE 'run\.sh|\.png' "$readme" || fail "README.Debian names the source tree's files"
# The copyright file's licence is LICENSE's, in Debian's form: after the copyright line,
# each line indented by one space and each empty line a lone dot.
sed -n '/^Copyright (c) /,$p' "$SRC/LICENSE" | sed '1d' | sed '/./,$!d' |
  sed 's/^$/./; s/^/ /' > "$WORK/licence.expected"
awk 'prev == "" && $0 == "License: Expat" { on = 1; next }
     on && /^ / { print; next }
     on { exit }
     { prev = $0 }' "$root/usr/share/doc/quorvelgba/copyright" > "$WORK/licence.packaged"
if [ ! -s "$WORK/licence.expected" ] ||
   ! diff "$WORK/licence.expected" "$WORK/licence.packaged" > "$WORK/licence.diff"; then
  fail "the copyright file's Expat licence is not LICENSE's: $(head -5 "$WORK/licence.diff")"
fi
holder=$(sed -n 's/^Copyright (c) //p' "$SRC/LICENSE")
grep -qx "Copyright: $holder" "$root/usr/share/doc/quorvelgba/copyright" ||
  fail "the copyright file does not name LICENSE's holders: $holder"
if grep -rlF "$tree" "$root" > "$WORK/buildpaths"; then
  fail "files that name the build tree $tree: $(cat "$WORK/buildpaths")"
fi

# The host programs as dpkg-buildflags' hardening and dh_strip leave them: every symbol
# bound at load, no .comment section; each one's debug information is in the -dbgsym
# package under its build ID (the plugin is linked stripped and has none).
dbg=$WORK/dbgsym-root
rm -rf "$dbg"
dpkg-deb -x "$WORK/out/quorvelgba-dbgsym_${VERSION}_$arch.deb" "$dbg"
machine() { readelf -h "$1" 2> /dev/null | sed -n 's/^ *Machine: *//p'; }
host=$(machine "$(command -v readelf)")
checked=
for file in $(find "$root" -type f); do
  [ "$(machine "$file")" = "$host" ] || continue
  name=${file#"$root"}
  checked="$checked $name"
  readelf -d "$file" 2> /dev/null | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' ||
    fail "$name is not linked with -z now"
  ! readelf -SW "$file" | grep -q ' \.comment ' || fail "$name keeps its .comment section"
  [ "${name##*/}" != gbaplugin.so ] || continue
  id=$(readelf -n "$file" 2> /dev/null | sed -n 's/^ *Build ID: //p')
  debug=$dbg/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug
  if [ -z "$id" ]; then
    fail "$name has no build ID"
  elif [ ! -f "$debug" ] || ! readelf -SW "$debug" 2> /dev/null | grep -q ' \.debug_info '; then
    fail "the -dbgsym package has no debug information for $name (build ID $id)"
  fi
done
for program in /usr/bin/quorvelgba "/$kit/lib/gba/gbaplugin.so"; do
  case "$checked " in
    *" $program "*) ;;
    *) fail "$program is not among the host programs found:$checked" ;;
  esac
done
finish
