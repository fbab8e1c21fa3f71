#!/bin/sh
# QuorvelGBA tests - quorvelgba.exe imports nothing but Windows system DLLs: the C and
# C++ runtimes of the compiler are linked in.
set -eu
WORK=$1
. "$(dirname "$0")/common.sh"
requiretools
dlls=$(x86_64-w64-mingw32-objdump -p "$WORK/win/bin/quorvelgba.exe" |
  sed -n "s/^[[:space:]]*DLL Name: //p")
echo "imports:" $dlls
[ -n "$dlls" ] || { echo "FAIL: no import table found" >&2; exit 1; }
failed=0
for dll in $dlls; do
  case $(echo "$dll" | tr A-Z a-z) in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | shell32.dll) ;;
    *) echo "FAIL: imports $dll, which is not a Windows system DLL" >&2; failed=1 ;;
  esac
done
exit $failed
