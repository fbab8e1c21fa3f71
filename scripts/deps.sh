# QuorvelGBA - Debian packages the build, the toolchain and the tests need; sourced by
# run.sh and test.sh.

# What building and running the tool on the example project needs; picolibc is the GBA
# programs' C library.
run_packages=(cmake make g++ gcc-arm-none-eabi binutils-arm-none-eabi picolibc-arm-none-eabi)

# GMP's headers are needed to build the toolchain's compiler plugin against GCC's.
run_packages+=(libgmp-dev)

# scdoc renders the manual page at build time.
run_packages+=(scdoc)

# What the whole test suite needs on top: GoogleTest, the mGBA core for booting the ROMs,
# clang with its sanitizer runtimes for the fuzzer, mingw-w64 with Wine for the Windows
# build, and newlib for the image-size benchmark's comparison.
test_packages=("${run_packages[@]}" libgtest-dev libgmock-dev libmgba-dev clang
               libclang-rt-14-dev g++-mingw-w64-x86-64 wine libnewlib-arm-none-eabi)
# Wine's 64-bit loader only suggests its preloader, which holds the fixed addresses of a
# Windows process before the C library's heap is placed. Without it the heap, which the
# kernel may place up to 1 GiB past the loader, now and then covers them, and about one
# process start in three thousand fails: cmd.exe then says "Can't recognize" of a program
# that is there.
test_packages+=(wine64-preloader)
# Building and checking the packages: dpkg-shlibdeps (dpkg-dev) and file for the .deb's
# library dependencies, lintian to check it, man-db to render the manual page.
test_packages+=(dpkg-dev file lintian man-db)
# GCC 12's source, for its c-torture suite (the torture test), and csmith's random
# programs (bench/csmith.sh): suites written elsewhere, compiled with and without the
# compiler plugin; valgrind counts the plugin's cost in instructions
# (bench/plugininstructions.sh).
test_packages+=(gcc-12-source csmith libcsmith-dev valgrind)

# Installs the named packages that are missing, as one step of the set-up (steps.sh): one
# line on the terminal, apt's output in the set-up log. apt's lists are refreshed only when
# something has to be installed.
install_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    # Any password is asked for here, before apt's output goes to the log.
    sudo -v
  fi
  local count="${#missing[@]} packages"
  [ ${#missing[@]} -ne 1 ] || count="1 package"
  step "Installing $count from Debian" apt_install "${sudo[@]}" -- "${missing[@]}"
}

# apt_install [SUDO...] -- PACKAGE...: refreshes apt's lists and installs the packages.
apt_install() {
  local sudo=()
  while [ "$1" != -- ]; do sudo+=("$1"); shift; done
  shift
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # Recommends are left out: Wine's would pull in a desktop's worth of packages.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "$@"
}
