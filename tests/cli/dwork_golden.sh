#!/usr/bin/env bash
# The JSON of a set of D Work runs must stay byte-identical to the recorded
# results: every change to the engine, the recording or the windows is checked
# against them: one window playing every trial (--jobs 1) and the trials played
# apart on the default threads. With --record, rewrites the recorded files
# instead (from --jobs 1). The fields of the run's moment (its command line,
# date, time taken and id) are masked: everything else must match.
set -euo pipefail
cli=$1; here=$(dirname "$0"); record=${2:-}
status=0
source "$(dirname "$0")/dwork_mask.sh"
while read -r name args; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  out=$("$cli" dwork $args --jobs 1 --json | mask)
  if [ "$record" = --record ]; then
    printf '%s\n' "$out" > "$here/golden/$name.json"
    continue
  fi
  # shellcheck disable=SC2086
  apart=$("$cli" dwork $args --json | mask)
  for o in "$out" "$apart"; do
    if ! diff <(printf '%s\n' "$o") "$here/golden/$name.json" >/dev/null; then
      echo "dwork $args: JSON differs from golden/$name.json"; status=1
    fi
  done
done < "$here/dwork_golden.args"
exit $status
