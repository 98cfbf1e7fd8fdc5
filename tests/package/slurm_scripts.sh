#!/usr/bin/env bash
# The batch scripts of packaging/slurm run as plain scripts, the way a task of
# the array runs them (SLURM_ARRAY_TASK_ID K of ZOO_PARTS N): how they read
# their settings (decimal numbers, options with blanks in them), that a task
# that fails ends with a failure, and that the last part merges without a
# lock. scripts/test-slurm runs them under a real Slurm.
# Usage: slurm_scripts.sh CLI
set -uo pipefail
cli=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
slurm=$(cd "$here/../../packaging/slurm" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
unset "${!SLURM_@}"
source "$here/../cli/dwork_mask.sh"  # mask(): the run's moment (command, date, time taken, id)
# A survey's table without its last line, which says when and how it was made.
table() { grep -v '^Made by ' "$1"; }
status=0
fail() { echo "FAIL: $*"; status=1; }
task() {  # SCRIPT K [VAR=VALUE...]: array task K, its output in task.out
  local script=$1 k=$2; shift 2
  env SLURM_ARRAY_TASK_ID="$k" ZOO_CLI="$cli" "$@" bash "$slurm/$script" > task.out 2>&1
}

# Numbers with a leading zero are decimal: 0100 trials are a hundred, split
# into "02" parts, the last task to end merging them (two tasks in turn).
out="$work/dwork out"
plot="$work/a plot/c.png"; mkdir -p "$(dirname "$plot")"
merge_args=$'--plot\n'"$plot"
"$cli" dwork --trials 1 --plot "$work/probe.png" > /dev/null 2>&1 || merge_args=""  # built without Qt
dwork=(ZOO_OUT="$out" ZOO_LEFT=07 ZOO_RIGHT=01 ZOO_TRIALS=0100 ZOO_PARTS=02 ZOO_MERGE_ARGS="$merge_args")
task dwork.sbatch 1 "${dwork[@]}" || fail "dwork task 1 of 2: $(cat task.out)"
[ -e "$out/merged.json" ] && fail "task 1 of 2 merged before part 2 was played"
task dwork.sbatch 2 "${dwork[@]}" || fail "dwork task 2 of 2: $(cat task.out)"
"$cli" dwork --left 7 --right 1 --trials 100 --jobs 1 --json | mask > whole.json
cmp -s whole.json <(mask "$out/merged.json") || fail "0100 trials in 02 parts are not 100 trials: $(head -c 300 "$out/merged.json")"
if [ -n "$merge_args" ]; then
  [ -s "$plot" ] || fail "merge --plot to a path with a blank wrote nothing"
fi
ls "$out" | grep -q partial && fail "a partial file is left in $out: $(ls "$out")"

# 090 is ninety (no octal digit 9 to fail on).
task dwork.sbatch 1 ZOO_OUT="$work/ninety" ZOO_TRIALS=090 || fail "ZOO_TRIALS=090: $(cat task.out)"
grep -q -- '--trial-range 1\.\.90 ' task.out || fail "ZOO_TRIALS=090 is not 90 trials: $(cat task.out)"

# A number that is not decimal is refused, and the task fails having played
# nothing; so does one of other settings in the same folder.
for bad in "ZOO_TRIALS=1e6" "ZOO_LEFT=-3" "ZOO_PARTS=0" "ZOO_TRIALS=99999999999999999999"; do
  task dwork.sbatch 1 ZOO_OUT="$work/bad" "$bad"
  rc=$?
  [ $rc = 2 ] || fail "$bad: task ended with $rc, not 2: $(cat task.out)"
  grep -q "not a whole number\|do not split\|not one of the parts" task.out || fail "$bad: $(cat task.out)"
  [ -e "$work/bad/part-1.state" ] && fail "$bad: a part was played"
done
task dwork.sbatch 3 "${dwork[@]}"
[ $? = 2 ] || fail "task 3 of 2 was not refused: $(cat task.out)"
task dwork.sbatch 1 ZOO_OUT="$out" ZOO_LEFT=7 ZOO_RIGHT=1 ZOO_TRIALS=90 ZOO_PARTS=2
[ $? = 2 ] && grep -q "holds a run of other settings" task.out || fail "other settings in $out: $(cat task.out)"
# A program that fails fails the task, with its status.
task dwork.sbatch 1 ZOO_OUT="$work/fails" ZOO_TRIALS=10 ZOO_DWORK_ARGS="--no-such-option"
rc=$?
[ $rc != 0 ] || fail "a dwork that failed ended its task with 0"

# The survey: trials 08 per cell, options one per line.
task survey.sbatch 1 ZOO_OUT="$work/survey" ZOO_TRIALS=08 ZOO_CELLS=3/1,5/1 ZOO_SHARDS=01 \
  ZOO_SURVEY_ARGS=$'--rule-distance-6\n' || fail "survey task: $(cat task.out)"
"$cli" survey --cells 3/1,5/1 --trials 8 --rule-distance-6 --jobs 1 > whole.md 2> /dev/null
cmp -s <(table whole.md) <(table "$work/survey/survey.md") || fail "survey of 08 trials is not that of 8"
[ "$(grep -c '"askedTrials": 8,' "$work/survey/survey.jsonl")" = 2 ] || fail "survey lines: $(cat "$work/survey/survey.jsonl")"
[ $status = 0 ] && echo "slurm scripts: settings, failures and the last task's merge hold"
exit $status
