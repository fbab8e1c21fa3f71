# QuorvelGBA tests - shared set-up of the Wine tests: quiet Wine, one prefix, skip rules.
# Sourced by the scripts beside it, with WORK (this folder in the build tree) set.

# A skip is only allowed off CI; in CI a missing tool fails the test.
SKIP=77
incirun() { [ -n "${CI:-}" ] && [ "${CI}" != false ] && [ "${CI}" != 0 ]; }

requiretools() {
  absent=
  for tool in wine wineboot wineserver perl; do
    command -v "$tool" > /dev/null 2>&1 || absent="$absent $tool"
  done
  if ! command -v x86_64-w64-mingw32-gcc-win32 > /dev/null 2>&1 &&
     ! command -v x86_64-w64-mingw32-gcc > /dev/null 2>&1; then
    absent="$absent x86_64-w64-mingw32-gcc"
  fi
  [ -z "$absent" ] && return 0
  if incirun; then
    echo "FAIL: missing in CI:$absent" >&2
    echo "  apt-get install --no-install-recommends wine g++-mingw-w64-x86-64" >&2
    exit 1
  fi
  echo "SKIP: missing:$absent" >&2
  exit $SKIP
}

# Without a display Wine runs headless; without these overrides it would offer to
# install Mono and Gecko; with WINEDEBUG=-all its own messages stay out of stderr.
export WINEPREFIX="$WORK/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
DRIVEC="$WINEPREFIX/drive_c"
