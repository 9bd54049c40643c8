# Shared by the window benchmarks (sourced, not run): they run under a
# virtual display of their own unless one is set, read BUILD, CPU and RUNS,
# and report medians.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
build=${BUILD:-build}
cpu=${CPU:-1}
runs=${RUNS:-5}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# "15 cores, load average 1.0 2.0 3.0"
machine_load() { echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"; }
