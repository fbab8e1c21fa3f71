# QuorvelGBA - installs the Debian packages that the build and the tests need, as
# debian/control's Build-Depends lists them; sourced by run.sh and test.sh.

# install_build_deps [PROFILE]: installs what Build-Depends lists and this machine lacks,
# as one step of the set-up (steps.sh): one line on the terminal, apt's output in the
# set-up log. The build profile nocheck leaves out what only the test suite needs. apt's
# lists are refreshed only when something has to be installed.
install_build_deps() {
  local profile=()
  [ $# -eq 0 ] || profile=(-P "$1")
  # dpkg-checkbuilddeps (dpkg-dev) says whether anything is missing; where it is missing
  # itself, so is build-essential, which apt-get build-dep brings.
  if command -v dpkg-checkbuilddeps > /dev/null 2>&1 &&
     dpkg-checkbuilddeps "${profile[@]}" > /dev/null 2>&1; then
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
    # Any password is asked for here, before apt's output goes to the log.
    sudo -v
  fi
  step "Installing the build dependencies from Debian" apt_build_dep "${sudo[@]}" -- \
    "${profile[@]}"
}

# apt_build_dep [SUDO...] -- [APT-OPTION...]: refreshes apt's lists and installs the build
# dependencies of the source tree here.
apt_build_dep() {
  local sudo=()
  while [ "$1" != -- ]; do sudo+=("$1"); shift; done
  shift
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # Recommends are left out: Wine's would pull in a desktop's worth of packages.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q \
    --no-install-recommends "$@" "$PWD/"
}
