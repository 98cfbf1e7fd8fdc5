#!/bin/bash
# One mask's exact test as a Slurm job array: the starts of its support split
# into N shards, array task K plays the K-th (`zoo2d3-cli exact --shard K/N
# --save-state`), and the task that finishes last merges the shards into the
# exact result (`zoo2d3-cli merge --json`), so `sbatch --wait` returns once the
# result is written. For supports too large for one machine (long rings, many
# B cells: `zoo2d3-cli exact` says how many starts and about how long).
#
#   ZOO_CLI=$HOME/zoo2d3/build/zoo2d3-cli ZOO_LEFT=31 ZOO_RIGHT=7 \
#     ZOO_EXACT_ARGS=$'--length-base\n30\n--length-span\n10' \
#     sbatch --wait --array=1-16 packaging/slurm/exact.sbatch
#
# Settings, as environment variables of the submitting shell:
#   ZOO_CLI         the command line program (default: zoo2d3-cli on the PATH)
#   ZOO_LEFT        the mask's left code, 0..63 (default 3)
#   ZOO_RIGHT       the mask's right code, 0..63 (default 1)
#   ZOO_OUT         the output directory, one per test (default:
#                   zoo2d3-exact-LEFT-RIGHT in the directory sbatch was called from)
#   ZOO_EXACT_ARGS  more options of `zoo2d3-cli exact` that define the test, ONE
#                   PER LINE (so that a value may hold blanks), for example
#                   $'--points\n5\n--rule-distance-6' or $'--max-starts\n1000000000'
#   ZOO_PARTS       the shard count N (default: the array's task count); give it
#                   when tasks run again alone: ZOO_PARTS=16 sbatch --array=5 ...
# Sizing a task: its shard holds 1/N of the support's starts (`zoo2d3-cli exact`
# without --shard says how many); give --time >= 2 x starts/N x the cost of a
# start / CPUs, and --mem=100M. Measured at commit c1aa121 on a 2-core Intel Xeon
# (AVX-512) shared with other work, 14 December 2026:
#   /usr/bin/time -f "%U+%S s %M KB" zoo2d3-cli exact --left L --right R --jobs 1 --json
#     3/1 (446 630 starts): 1.24 s, 2.8 us a start, 33 MB; 31/31: 0.45 s, 34 MB
# The threads of a task are its CPUs (sbatch --cpus-per-task). The tasks source
# array-task.sh from beside this script and write ZOO_OUT: both on a file system
# the nodes share. ZOO_OUT receives part-K.state from each task, then
# merged.json. A task that fails exits with the program's status.
#SBATCH --job-name=zoo2d3-exact
#SBATCH --array=1-8
#SBATCH --cpus-per-task=1
#SBATCH --output=zoo2d3-exact-%A_%a.out
set -euo pipefail
job=${SLURM_ARRAY_JOB_ID:+${SLURM_ARRAY_JOB_ID}_$SLURM_ARRAY_TASK_ID}
here=$(dirname "$0")
[ -z "${SLURM_JOB_ID:-}" ] || here=$(dirname "$(scontrol show job "${job:-$SLURM_JOB_ID}" | sed -n 's/^ *Command=//p')")
# shellcheck source=SCRIPTDIR/array-task.sh
. "$here/array-task.sh" || { echo "no array-task.sh in $here" >&2; exit 2; }

whole left "${ZOO_LEFT:-3}"
whole right "${ZOO_RIGHT:-1}"
whole n "${ZOO_PARTS:-${SLURM_ARRAY_TASK_COUNT:-1}}"
cli=${ZOO_CLI:-zoo2d3-cli}
lines_of "${ZOO_EXACT_ARGS:-}"
args=(--left "$left" --right "$right" ${words[@]+"${words[@]}"})
task_begin "${ZOO_OUT:-${SLURM_SUBMIT_DIR:-.}/zoo2d3-exact-$left-$right}" "$n" "exact ${args[*]} in $n shards"
task_play state "$cli" exact "${args[@]}" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" --save-state

task_parts state || exit 0
"$cli" merge --json "${parts[@]}" > "$out/$(task_partial merged.json)"
task_result merged.json
echo "merged $n shards into $out/merged.json"
