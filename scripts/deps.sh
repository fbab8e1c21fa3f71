# QuorvelGBA - Debian packages the build, the toolchain and the tests need; sourced by
# run.sh and test.sh.

# What building and running the tool on the example project needs.
run_packages=(cmake make g++ libgmp-dev gcc-arm-none-eabi binutils-arm-none-eabi libnewlib-arm-none-eabi)

# What the whole test suite needs on top: GoogleTest, the mGBA core for booting the ROMs,
# clang with its sanitizer runtimes for the fuzzer, and mingw-w64 with Wine for the Windows
# build.
test_packages=("${run_packages[@]}" libgtest-dev libgmock-dev libmgba-dev clang
               libclang-rt-14-dev g++-mingw-w64-x86-64 wine)

# Installs the named packages that are missing; apt's lists are refreshed only when
# something has to be installed.
install_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing from Debian: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # Recommends are left out: Wine's would pull in a desktop's worth of packages.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "${missing[@]}"
}
