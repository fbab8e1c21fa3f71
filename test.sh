#!/usr/bin/env bash
# QuorvelGBA - installs what the test suite needs, builds, and runs the whole suite.
# One line per step; what apt, cmake and ctest print goes to build/setup.log, and the end of
# a failed step's output is shown.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/steps.sh
startlog
install_build_deps

step "Configuring" cmake -S . -B build -DQUORVELGBA_TESTS=ON -DQUORVELGBA_WERROR=ON
step "Building" cmake --build build -j"$(nproc)"
# Most end-to-end tests spend their time in the tool's 3-second waits, so more of them run
# at once than there are cores.
jobs=$(( $(nproc) * 2 )); [ "$jobs" -ge 8 ] || jobs=8
step "Running the tests" ctest --test-dir build -j"$jobs" --output-on-failure
# ctest's summary: the count, the tests that did not run, the time.
step_output | sed -n '/tests passed, /,$p'

# The unit and end-to-end tests once more, built with AddressSanitizer and UBSan in a tree
# of their own; any report fails its test.
step "Configuring the sanitizer build" \
  cmake -S . -B build/sanitize -DQUORVELGBA_TESTS=ON -DQUORVELGBA_SANITIZE=ON
# Every program of the two labels: each test folder adds its programs to tests-<label>.
step "Building it" cmake --build build/sanitize -j"$(nproc)" --target tests-unit tests-e2e
# The runs without /proc are left out: LeakSanitizer reads /proc at exit.
step "Running the unit and end-to-end tests under the sanitizers" \
  ctest --test-dir build/sanitize -j"$jobs" --output-on-failure -L 'unit|e2e' -E 'noproc'
step_output | sed -n '/tests passed, /,$p'
