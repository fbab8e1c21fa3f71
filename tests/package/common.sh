# QuorvelGBA tests - shared set-up of the package tests: failures, skip rules, and one run
# of an installed tool on the example project. Sourced by the scripts beside it.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo PASS
}

# A skip is only allowed off CI; in CI a missing tool fails the test.
. "$(dirname "$0")/../support/ci.sh"
requiretools() {
  absent=
  for tool in "$@"; do
    command -v "$tool" > /dev/null 2>&1 || absent="$absent $tool"
  done
  [ -z "$absent" ] || skip "missing:$absent (./test.sh installs them)"
}

# The .deb made by the deb fixture into WORK/out.
debfile() {
  set -- "$WORK"/out/quorvelgba_*.deb
  [ -f "$1" ] || { echo "FAIL: no package in $WORK/out" >&2; exit 1; }
  echo "$1"
}

# buildhello TOOL ROMHEADER DIR: copies the example project into DIR, runs TOOL there with
# no drive C set, as a user would, and checks that it says it succeeded and leaves a ROM
# whose header the console accepts.
buildhello() {
  rm -rf "$3"
  mkdir -p "$3"
  cp "$SRC/examples/hello/main.c" "$3/"
  status=0
  (cd "$3" && env -u QUORVELGBA_DRIVE_C "$1" < /dev/null > ../hello.out 2> ../hello.err) ||
    status=$?
  if [ "$status" -ne 0 ]; then
    fail "$1 exited with $status on the example project"
    cat "$3/../hello.out" "$3/../hello.err" >&2
  fi
  if [ -f "$3/main.gba" ]; then
    "$2" "$3/main.gba" || fail "the ROM's header is not valid"
  else
    fail "no main.gba"
  fi
}

# copysource SRC DEST: copies the source tree SRC into DEST, without its build trees: a git
# checkout's files as git sees them (tracked or not ignored), any other tree whole but for
# build/ and build-*/.
copysource() {
  if [ "$(git -C "$1" rev-parse --show-toplevel 2> /dev/null)" = "$(cd "$1" && pwd -P)" ]; then
    # A tracked file deleted in the checkout is listed still; tar passes it over.
    git -C "$1" ls-files -z -co --exclude-standard |
      (cd "$1" && tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$2"
  else
    (cd "$1" && tar --exclude=./build --exclude='./build-*' -cf - .) | tar -xf - -C "$2"
  fi
}
