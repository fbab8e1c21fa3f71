# QuorvelGBA tests - shared set-up of the Wine tests: quiet Wine, one prefix, skip rules,
# a test's project folder and its checks.
# Sourced by the scripts beside it, with WORK (this folder in the build tree) set.

# A skip is only allowed off CI; in CI a missing tool fails the test.
. "$(dirname "$0")/../support/ci.sh"

# For the bash scripts, the tool's fixed texts as tooltext_NAME, made from
# tests/support/messages.h; CMake names the file in QUORVELGBA_MESSAGES.
if [ -n "${BASH_VERSION:-}" ]; then
  . "${QUORVELGBA_MESSAGES:?names no messages.sh}"
fi

# Whether Wine's 64-bit loader has its preloader beside it. Without it a process start now
# and then fails at random (the loader's heap lands on the addresses Windows programs are
# given), and a test would fail for Wine's sake, not the tool's.
winepreloader() {
  loader=$(command -v wine64 2> /dev/null || echo /usr/lib/wine/wine64)
  for dir in "$(dirname "$(readlink -f "$loader")")" /usr/lib/wine; do
    [ -e "$dir/wine64-preloader" ] && return 0
  done
  return 1
}

requiretools() {
  absent=
  for tool in wine wineboot wineserver perl; do
    command -v "$tool" > /dev/null 2>&1 || absent="$absent $tool"
  done
  winepreloader || absent="$absent wine64-preloader"
  if ! command -v x86_64-w64-mingw32-gcc-win32 > /dev/null 2>&1 &&
     ! command -v x86_64-w64-mingw32-gcc > /dev/null 2>&1; then
    absent="$absent x86_64-w64-mingw32-gcc"
  fi
  [ -z "$absent" ] && return 0
  if incirun; then
    echo "FAIL: missing in CI:$absent" >&2
    echo "  apt-get install --no-install-recommends wine wine64-preloader g++-mingw-w64-x86-64" >&2
    exit 1
  fi
  echo "SKIP: missing:$absent" >&2
  exit $SKIP
}

# Without a display Wine runs headless; without these overrides it would offer to
# install Mono and Gecko; with WINEDEBUG=-all its own messages stay out of stderr, but
# for the errors of its memory set-up, which name why a process could not start.
export WINEPREFIX="$WORK/prefix"
export WINEDEBUG=-all,err+virtual
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
DRIVEC="$WINEPREFIX/drive_c"

# The Windows build of the tool.
EXE="$WORK/win/bin/quorvelgba.exe"

# A new run folder $run (WORK/NAME) holding an empty project folder, $run/project.
#   newrun NAME
newrun() {
  run="$WORK/$1"
  rm -rf "$run"
  mkdir -p "$run/project"
}

# A failed check, told on stderr under the test's name, TESTNAME, and counted.
#   fail WHAT
failures=0
fail() {
  echo "FAIL ($TESTNAME): $*" >&2
  failures=$((failures + 1))
}

# The end of a test: PASS when no check failed; else each FILE in FOLDER shown with its
# control characters, and status 1.
#   finish FOLDER FILE...
finish() {
  folder=$1
  shift
  if [ $failures -ne 0 ]; then
    for file in "$@"; do
      echo "--- $file" >&2
      cat -A "$folder/$file" >&2
    done
    exit 1
  fi
  echo "PASS ($TESTNAME)"
}

# script (bsdutils), which gives Wine a terminal and so the tool a console of its own.
requirescript() {
  command -v script > /dev/null 2>&1 && return 0
  incirun && { echo "FAIL: script (bsdutils) is missing in CI" >&2; exit 1; }
  echo "SKIP: script (bsdutils) is missing" >&2
  exit $SKIP
}

