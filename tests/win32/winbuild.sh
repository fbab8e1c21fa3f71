#!/bin/sh
# QuorvelGBA tests - fixture: cross-builds quorvelgba.exe and the fake Windows toolchain.
set -eu
WORK=$1
SRC=$2
CMAKE=${3:-cmake}
WERROR=${4:-OFF}
. "$(dirname "$0")/common.sh"
requiretools
tree="$WORK/win"
# The host build's flags from the environment (a Debian package build's hardening, say) are
# not for the cross compiler.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
  "$CMAKE" -S "$SRC" -B "$tree" --toolchain "$SRC/cmake/mingw-w64.cmake" -DQUORVELGBA_TESTS=OFF \
  -DQUORVELGBA_WERROR="$WERROR"
"$CMAKE" --build "$tree" --parallel 4
test -f "$tree/bin/quorvelgba.exe"
# The fake tools are built by the compiler the Windows tree was configured with.
cc=$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$tree/CMakeCache.txt")
mkdir -p "$WORK/fake"
for tool in gcc objcopy gbafix; do
  "$cc" -std=c99 -Wall -Wextra -Werror -O2 -static -DFAKE_TOOL=fake$tool \
    -o "$WORK/fake/$tool.exe" "$(dirname "$0")/../fake/faketool.c"
done
