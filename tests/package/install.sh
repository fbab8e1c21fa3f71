#!/bin/sh
# QuorvelGBA tests - the package installed on this machine for real: dpkg installs it (apt
# brings what it lacks), /usr/bin/quorvelgba builds the example project, man finds
# its page, and removing the package leaves nothing behind. Whatever happens, the machine
# is left with the packages it had.
#   install.sh WORK SRC ROMHEADER VERSION
set -u
WORK=$1
SRC=$2
ROMHEADER=$3
VERSION=$4
. "$(dirname "$0")/common.sh"
requiretools dpkg apt-get flock arm-none-eabi-gcc
deb=$(debfile)

sudo=
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo > /dev/null 2>&1 && sudo -n true 2> /dev/null; then
    sudo="sudo -n"
  else
    skip "installing a package needs root or sudo without a password"
  fi
fi

# One run of this test at a time on the machine, whichever build tree and user it comes
# from: the lock file is readable by all, and flock needs no more.
lock=/tmp/quorvelgba-package-install.lock
[ -e "$lock" ] || { : > "$lock" && chmod 0644 "$lock"; } 2> /dev/null
exec 9< "$lock"
flock -w 600 9 || { echo "FAIL: another run holds the install lock" >&2; exit 1; }

installed() {
  dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -qv 'not-installed$'
}
if installed quorvelgba; then
  skip "quorvelgba is installed on this machine already; the test leaves it alone" \
       "(remove it with: dpkg -r quorvelgba)"
fi

# dpkg refuses to start while another program holds its lock: wait for it, up to 10 min.
dpkglocked() {
  tries=0
  while :; do
    $sudo "$@" > "$WORK/dpkg.out" 2>&1 && { cat "$WORK/dpkg.out"; return 0; }
    if ! grep -q 'lock' "$WORK/dpkg.out" || [ "$tries" -ge 120 ]; then
      cat "$WORK/dpkg.out" >&2
      return 1
    fi
    tries=$((tries + 1))
    sleep 5
  done
}

# The packages present now, in any state but not installed.
present() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk 'substr($1, 2, 1) != "n" { print $2 }' |
    sort
}

# At the end, whatever happened: the package goes again, and so does what apt brought in
# for it (nothing, where test.sh has installed the toolchain).
mine=
pulled=
cleanup() {
  [ -n "$mine$pulled" ] || return 0
  dpkglocked dpkg --purge $mine $pulled > /dev/null || echo "FAIL: could not remove $mine $pulled" >&2
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

mine=quorvelgba
if ! dpkglocked dpkg -i "$deb"; then
  echo "dpkg -i left dependencies to resolve; asking apt"
  present > "$WORK/before"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -f install -y -q --no-install-recommends \
    -o DPkg::Lock::Timeout=600 || fail "apt-get -f install"
  # Only what apt marked as installed for a dependency: a package that another program
  # installed meanwhile is not the test's to remove.
  present > "$WORK/after"
  apt-mark showauto | sort > "$WORK/auto"
  pulled=$(comm -13 "$WORK/before" "$WORK/after" | comm -12 - "$WORK/auto" | grep -vx quorvelgba |
    tr '\n' ' ')
  [ -z "$pulled" ] || echo "apt installed: $pulled"
fi
dpkg-query -W -f='${Status}' quorvelgba | grep -q 'install ok installed' ||
  { fail "quorvelgba is not installed: $(dpkg-query -W -f='${Status}' quorvelgba)"; exit 1; }

buildhello /usr/bin/quorvelgba "$ROMHEADER" "$WORK/installed-hello/hello"
said=$(/usr/bin/quorvelgba --version 2>&1)
[ "$said" = "QuorvelGBA $VERSION" ] || fail "quorvelgba --version said: $said"

# Where dpkg is told to leave out manual pages (minimal images do), there is none to find.
if ! grep -qs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/*; then
  page=$(man -w quorvelgba 2>&1)
  [ "$page" = /usr/share/man/man1/quorvelgba.1.gz ] || fail "man -w quorvelgba: $page"
fi

if dpkglocked dpkg -r quorvelgba > /dev/null; then
  mine=
else
  fail "dpkg -r quorvelgba"
fi
for left in /usr/bin/quorvelgba /usr/lib/quorvelgba /usr/share/doc/quorvelgba; do
  [ ! -e "$left" ] || fail "dpkg -r left $left"
done
finish
