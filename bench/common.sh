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

# compilecommands DEVKIT WORK: sets the arrays `withplugin`, the command line DEVKIT's
# bin/gcc runs for the tool's compile (read by giving it a compiler in WORK that prints its
# arguments), and `plain`, the same less -fplugin. Ends the script if bin/gcc loads no plugin.
compilecommands() {
  printf '#!/bin/sh\nfor arg; do printf "%%s\\n" "$arg"; done\n' > "$2/args"
  chmod +x "$2/args"
  mapfile -t withplugin < <(QUORVELGBA_ARM_GCC=$2/args \
    "$1/bin/gcc" -c -O3 -mthumb-interwork -w)
  plain=()
  local arg
  for arg in "${withplugin[@]}"; do
    [[ $arg == -fplugin=* ]] || plain+=("$arg")
  done
  [[ ${#plain[@]} -lt ${#withplugin[@]} ]] || { echo "bench: bin/gcc loads no plugin" >&2; exit 1; }
}
