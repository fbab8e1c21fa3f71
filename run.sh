#!/usr/bin/env bash
# QuorvelGBA - installs what the tool needs, builds it, and builds the example project.
# One line per step; what apt and the build print goes to build/setup.log.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
source scripts/steps.sh
startlog
# The test suite's packages are left out (the build profile nocheck).
install_build_deps nocheck

step "Configuring" cmake -S . -B build -DQUORVELGBA_TESTS=OFF -DQUORVELGBA_WERROR=OFF
step "Building" cmake --build build -j"$(nproc)"

echo "Building examples/hello with build/bin/quorvelgba:"
cd examples/hello
# With no terminal to press a key on (as in CI), the prompts read end of input and go on.
if [ -t 0 ]; then
  ../../build/bin/quorvelgba
else
  ../../build/bin/quorvelgba </dev/null
fi
