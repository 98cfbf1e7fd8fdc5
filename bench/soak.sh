#!/usr/bin/env bash
# Soak: the headless test at 20 000 and at 2 000 000 trials, for the start-up
# mask and for a 9-point mask, with each run's peak memory (maximum resident
# set). The larger run's peak must stay within 5 % of the smaller's.
#   bench/soak.sh [ZOO2D3-CLI] [SMALL LARGE]
set -euo pipefail
cli=${1:-build/zoo2d3-cli}
small=${2:-20000}
large=${3:-2000000}
status=0
peak() {  # prints "KB SECONDS" of one run
  local out
  out=$( { /usr/bin/time -f '%M %e' "$cli" dwork "$@" --json >/dev/null; } 2>&1 | tail -1)
  echo "$out"
}
for mask in "start-up:--left 3 --right 1" "9-point:--left 15 --right 15 --points 9"; do
  name=${mask%%:*}
  args=${mask#*:}
  read -r kb1 s1 <<<"$(peak $args --trials "$small")"
  read -r kb2 s2 <<<"$(peak $args --trials "$large")"
  growth=$(awk -v a="$kb1" -v b="$kb2" 'BEGIN { printf "%.1f", (b - a) * 100 / a }')
  echo "$name mask: $small trials ${kb1} KB (${s1} s), $large trials ${kb2} KB (${s2} s), growth ${growth} %"
  if awk -v a="$kb1" -v b="$kb2" 'BEGIN { exit !(b > a * 1.05) }'; then
    echo "  peak memory grew by more than 5 %"
    status=1
  fi
done
exit $status
