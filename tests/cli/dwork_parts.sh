#!/usr/bin/env bash
# The command line of a test in parts: the trace and the picture of a run and
# of its merged parts agree, and the merge refuses what is not one test.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }
source "$(dirname "$0")/dwork_mask.sh"
run_id() { grep -o '"run": "[0-9a-f]*"' "$1" | head -1; }
"$cli" dwork --left 7 --right 1 --trials 1200 --trace "$work/run.jsonl" --plot "$work/run.png" --json > "$work/run.json"
[ "$(tail -n +2 "$work/run.jsonl" | sed 's/{"trials": \([0-9]*\),.*/\1/' | tr '\n' ' ')" = "1 2 5 10 20 50 100 200 500 1000 1200 " ] ||
  fail "trace lines at $(tail -n +2 "$work/run.jsonl" | sed 's/{"trials": \([0-9]*\),.*/\1/' | tr '\n' ' ')"
# The trace names the run of the result printed beside it.
[ -n "$(run_id "$work/run.json")" ] && [ "$(run_id "$work/run.jsonl")" = "$(run_id "$work/run.json")" ] ||
  fail "the trace's run $(run_id "$work/run.jsonl") is not the result's $(run_id "$work/run.json")"
[ "$(head -c 8 "$work/run.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "--plot wrote no PNG"
"$cli" dwork --left 7 --right 1 --trial-range 1..700 --save-state "$work/a"
"$cli" dwork --left 7 --right 1 --trial-range 701..1200 --save-state "$work/b"
"$cli" merge --json --trace "$work/merged.jsonl" "$work/b" "$work/a" > "$work/merged.json"
diff <(mask "$work/run.json") <(mask "$work/merged.json") || fail "merged JSON differs"
diff <(mask "$work/run.jsonl") <(mask "$work/merged.jsonl") || fail "merged trace differs"
[ "$(run_id "$work/merged.jsonl")" = "$(run_id "$work/merged.json")" ] || fail "the merged trace names another run"
"$cli" dwork --left 7 --right 1 --trial-range 650..800 --save-state "$work/over"
"$cli" dwork --left 5 --right 1 --trial-range 701..1200 --save-state "$work/other"
expect_refusal() {  # MESSAGE PARTS...
  local message=$1; shift
  if "$cli" merge "$@" > /dev/null 2> "$work/err"; then fail "merge $* was not refused"; fi
  grep -qF "$message" "$work/err" || fail "merge $*: $(cat "$work/err"), expected '$message'"
}
expect_refusal "gap: trials 1..700 are missing" "$work/b"
expect_refusal "duplicate range 1..700" "$work/a" "$work/a" "$work/b"
expect_refusal "overlap: 1..700 and 650..800" "$work/a" "$work/over" "$work/b"
expect_refusal "different tests" "$work/a" "$work/other"
printf 'zoo2d3 dwork part 2\n' > "$work/cut"
expect_refusal "line 2" "$work/cut"
expect_refusal "cannot read" "$work/missing"
# A picture that cannot be written (a full disk) is a failure, not a 0-byte PNG.
if [ -e /dev/full ]; then
  ln -s /dev/full "$work/full.png"
  if "$cli" dwork --left 7 --right 1 --trials 50 --plot "$work/full.png" > /dev/null 2>&1; then
    fail "dwork --plot on a full disk reported success"
  fi
  if "$cli" merge --plot "$work/full.png" "$work/a" "$work/b" > /dev/null 2>&1; then
    fail "merge --plot on a full disk reported success"
  fi
fi
echo "trace, picture and merge refusals as expected"
