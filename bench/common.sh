# QuorvelGBA bench - what the benchmark scripts share; each sources it.
# shellcheck shell=bash

# The median of the numbers on stdin, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# withoutplugin FILE GCC: writes FILE, an executable that runs the cross gcc GCC with the
# arguments it gets less their -fplugin=... ones: bin/gcc's compile without the plugin,
# through QUORVELGBA_ARM_GCC=FILE.
withoutplugin() {
  cat > "$1" <<SCRIPT
#!/bin/sh
for arg; do
  shift
  case \$arg in -fplugin=*) ;; *) set -- "\$@" "\$arg" ;; esac
done
exec $2 "\$@"
SCRIPT
  chmod +x "$1"
}
