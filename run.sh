#!/usr/bin/env bash
# QuorvelGBA - installs what the tool needs, builds it, and builds the example project.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
install_packages "${run_packages[@]}"

cmake -S . -B build -DQUORVELGBA_TESTS=OFF
cmake --build build -j"$(nproc)"
cd examples/hello
# With no terminal to press a key on (as in CI), the prompts read end of input and go on.
if [ -t 0 ]; then
  ../../build/bin/quorvelgba
else
  ../../build/bin/quorvelgba </dev/null
fi
