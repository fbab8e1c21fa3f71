#!/usr/bin/env bash
# QuorvelGBA - installs what the test suite needs, builds, and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_packages "${test_packages[@]}"

cmake -S . -B build -DQUORVELGBA_TESTS=ON -DQUORVELGBA_WERROR=ON
cmake --build build -j"$(nproc)"
# Most end-to-end tests spend their time in the tool's 3-second waits, so more of them run
# at once than there are cores.
jobs=$(( $(nproc) * 2 )); [ "$jobs" -ge 8 ] || jobs=8
ctest --test-dir build -j"$jobs" --output-on-failure

# The unit and end-to-end tests once more, built with AddressSanitizer and UBSan in a tree
# of their own; any report fails its test.
cmake -S . -B build/sanitize -DQUORVELGBA_TESTS=ON -DQUORVELGBA_SANITIZE=ON
cmake --build build/sanitize -j"$(nproc)" --target quorvelgba gbafix fakedrive support_test \
  pipeline_test posix_test e2e_test gbafix_test
ctest --test-dir build/sanitize -j"$jobs" --output-on-failure -L 'unit|e2e'
