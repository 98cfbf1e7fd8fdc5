#!/usr/bin/env bash
# Shards of a survey spread with GNU parallel merge by concatenation into the
# same results as one run, and --from renders the merged lines.
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cells=3/1,5/1,7/1,1/1,9/3,11/5
"$cli" survey --trials 300 --jobs 1 --cells "$cells" --jsonl "$work/whole.jsonl" > "$work/whole.md"
parallel --will-cite -j 3 "$cli" survey --trials 300 --jobs 1 --cells "$cells" --shard {}/3 --jsonl "$work/part{}.jsonl" \
  ">" /dev/null ::: 1 2 3
cat "$work"/part*.jsonl > "$work/merged.jsonl"
diff <(sort "$work/whole.jsonl") <(sort "$work/merged.jsonl")
"$cli" survey --from "$work/merged.jsonl" > "$work/merged.md"
# The last line names the command, the date and the time.
diff <(grep -v '^Made by zoo2d3-cli ' "$work/whole.md") <(grep -v '^Made by zoo2d3-cli ' "$work/merged.md")
echo "shards merge to the whole survey"
