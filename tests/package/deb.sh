#!/bin/sh
# QuorvelGBA tests - fixture: makes the Debian package of this build tree into WORK/out, as
# `cmake --build build --target package` does, and checks its name, control fields and
# files.
#   deb.sh WORK BUILD VERSION CPACK
set -u
WORK=$1
BUILD=$2
VERSION=$3
CPACK=$4
. "$(dirname "$0")/common.sh"
requiretools dpkg-deb dpkg-shlibdeps file

rm -rf "$WORK/out"
"$CPACK" --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" > "$WORK/cpack.log" 2>&1 || {
  cat "$WORK/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
arch=$(dpkg --print-architecture)
deb=$WORK/out/quorvelgba_${VERSION}_$arch.deb
[ -f "$deb" ] || { ls "$WORK/out" >&2; echo "FAIL: no $deb" >&2; exit 1; }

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
if [ -z "$upper" ]; then
  fail "Depends has no upper bound for gcc-arm-none-eabi, which the plugin is built for"
elif ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' gcc-arm-none-eabi)" lt "$upper"; then
  fail "gcc-arm-none-eabi here is not below the bound $upper"
fi

# The files: the program, drive C with its executables, the manual page and the docs;
# nothing else, nothing outside /usr, everything owned by root.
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
    "usr/share/man/man1/quorvelgba.1.gz -rw-r--r--" \
    "usr/share/doc/quorvelgba/copyright -rw-r--r--" \
    "usr/share/doc/quorvelgba/changelog.gz -rw-r--r--" \
    "usr/share/doc/quorvelgba/README.md -rw-r--r--"; do
  set -- $entry
  got=$(mode "$1")
  [ "$got" = "$2" ] || fail "$1: ${got:-missing}, expected $2"
done
stray=
while read -r perms owner size date time path more; do
  case $path in
    ./ | ./usr/ | ./usr/bin/ | ./usr/lib/ | ./usr/share/ | ./usr/share/doc/ | ./usr/share/man/ | \
    ./usr/share/man/man1/ | ./usr/share/lintian/ | ./usr/share/lintian/overrides/) ;;
    ./usr/bin/quorvelgba | ./usr/lib/quorvelgba/* | ./usr/share/doc/quorvelgba/* | \
    ./usr/share/man/man1/quorvelgba.1.gz | ./usr/share/lintian/overrides/quorvelgba) ;;
    *) stray="$stray $path" ;;
  esac
done < "$WORK/contents"
[ -z "$stray" ] || fail "files that do not belong in the package:$stray"
awk '$2 != "root/root" { print $6 }' "$WORK/contents" > "$WORK/owners"
[ ! -s "$WORK/owners" ] || fail "not owned by root: $(cat "$WORK/owners")"

# Unpacked: the manual page carries the build's version, and no file names the build
# tree, which is gone once the package is installed elsewhere.
root=$WORK/contents-root
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
zcat "$root/usr/share/man/man1/quorvelgba.1.gz" | grep -q "^\.TH .*\"QuorvelGBA $VERSION\"" ||
  fail "the manual page does not carry the version $VERSION"
if grep -rlF "$BUILD" "$root" > "$WORK/buildpaths"; then
  fail "files that name the build tree $BUILD: $(cat "$WORK/buildpaths")"
fi
finish
