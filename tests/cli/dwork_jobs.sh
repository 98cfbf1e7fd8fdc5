#!/usr/bin/env bash
# One test case of the trials played apart: usage dwork_jobs.sh CLI ARGS...
# The JSON of --jobs 2 and --jobs 3 must be byte-identical to --jobs 1 (one
# window plays every trial). With --trials N, the trials split into three
# ranges, saved apart and merged in another order, must give it too. The
# fields of the run's moment (command line, date, time taken, id) are masked.
set -euo pipefail
cli=$1; shift
source "$(dirname "$0")/dwork_mask.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
"$cli" dwork "$@" --jobs 1 --json | mask > "$work/one.json"
for j in 2 3; do
  "$cli" dwork "$@" --jobs $j --json | mask > "$work/jobs$j.json"
  if ! diff "$work/one.json" "$work/jobs$j.json"; then echo "--jobs $j differs from --jobs 1"; status=1; fi
done
args=("$@"); trials=
for ((k = 0; k < ${#args[@]}; ++k)); do
  [ "${args[k]}" = --trials ] && trials=${args[k+1]} && unset 'args[k]' 'args[k+1]' && break
done
if [ -n "$trials" ] && [ "$trials" -ge 3 ]; then
  a=$((trials / 3)); b=$((2 * trials / 3))
  "$cli" dwork "${args[@]}" --jobs 2 --trial-range 1..$a --save-state "$work/p1" > /dev/null
  "$cli" dwork "${args[@]}" --jobs 1 --trial-range $((a + 1))..$b --save-state "$work/p2" > /dev/null
  "$cli" dwork "${args[@]}" --jobs 3 --trial-range $((b + 1))..$trials --save-state "$work/p3" > /dev/null
  "$cli" merge --json "$work/p3" "$work/p1" "$work/p2" | mask > "$work/merged.json"
  if ! diff "$work/one.json" "$work/merged.json"; then echo "three merged ranges differ from one run"; status=1; fi
fi
[ $status = 0 ] && echo "same JSON: $*"
exit $status
