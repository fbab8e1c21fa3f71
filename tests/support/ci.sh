# QuorvelGBA tests - the rule of skips for the shell tests: a test may skip for what the
# machine lacks only off CI; in CI (CI set, and not to false or 0) it fails instead.
# Sourced by the shell tests' own set-up; run as a test of its own by CMake for a test it
# cannot build:
#   sh ci.sh WHY
SKIP=77
incirun() { [ -n "${CI:-}" ] && [ "${CI}" != false ] && [ "${CI}" != 0 ]; }

# skip WHY: ends the test as skipped, or in CI as failed.
skip() {
  if incirun; then
    echo "FAIL: $* (in CI)" >&2
    exit 1
  fi
  echo "SKIP: $*" >&2
  exit $SKIP
}

if [ "$(basename "$0")" = ci.sh ]; then
  skip "$@"
fi
