#!/usr/bin/env bash
# Runs the steps of scripts/test.sh one by one and writes, for each, its wall
# time and the CPU time (user + sys, its child processes included) it took.
# The CPU time hardly depends on what else loads the machine; on N CPUs a
# build step takes about its CPU time / N.
# Usage: scripts/ci-times.sh <log file>
# A cold run, as CI on a fresh 2-CPU machine sees it:
#   git clone <repo> fresh && cd fresh && mkdir ../empty-cache &&
#   CCACHE_DIR=$PWD/../empty-cache taskset -c 0,1 scripts/ci-times.sh ../cold.txt
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(realpath -m "$1")
cd "$root" || exit 1
: >"$log"
failed=0
n=0
# The steps: test.sh's command lines (continuations joined), comments and the
# lines that only set the shell up left out.
while IFS= read -r line; do
  n=$((n + 1))
  out="$log.step$n.out"
  start=$(date +%s.%N)
  /usr/bin/time -o "$log.cpu" -f '%U %S' \
    bash -c "set -euo pipefail; jobs=\$(nproc); export QT_QPA_PLATFORM=offscreen CTEST_OUTPUT_ON_FAILURE=1; $line" \
    >"$out" 2>&1
  rc=$?
  [[ $rc -ne 0 ]] && failed=1
  end=$(date +%s.%N)
  read -r user sys < <(tail -n 1 "$log.cpu")
  printf 'step %d rc=%d wall=%.0fs cpu=%.0fs  %s\n' "$n" "$rc" "$(echo "$end - $start" | bc)" \
    "$(echo "$user + $sys" | bc)" "${line:0:90}" >>"$log"
done < <(sed -e :a -e '/\\$/N; s/\\\n//; ta' scripts/test.sh |
  grep -v -E '^\s*(#|$|set |root=|cd |jobs=|export )')
rm -f "$log.cpu"
total=$(awk '{ for (i = 1; i <= NF; i++) { if ($i ~ /^wall=/) w += substr($i, 6) + 0; if ($i ~ /^cpu=/) c += substr($i, 5) + 0 } }
     END { printf "total wall=%.0fs cpu=%.0fs", w, c }' "$log")
echo "$total" >>"$log"
cat "$log"
exit $failed
