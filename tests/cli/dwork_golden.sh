#!/usr/bin/env bash
# The JSON of a set of D Work runs must stay byte-identical to the recorded
# results: every change to the engine, the recording or the windows is checked
# against them. With --record, rewrites the recorded files instead.
set -euo pipefail
cli=$1; here=$(dirname "$0"); record=${2:-}
status=0
while read -r name args; do
  [ -z "$name" ] && continue
  # shellcheck disable=SC2086
  out=$("$cli" dwork $args --json)
  if [ "$record" = --record ]; then
    printf '%s\n' "$out" > "$here/golden/$name.json"
  elif ! diff <(printf '%s\n' "$out") "$here/golden/$name.json" >/dev/null; then
    echo "dwork $args: JSON differs from golden/$name.json"; status=1
  fi
done < "$here/dwork_golden.args"
exit $status
