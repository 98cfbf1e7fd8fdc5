#!/bin/bash
# One mask's D Work test as a Slurm job array: the trials 1..T split into N
# ranges, array task K plays the K-th (`zoo2d3-cli dwork --trial-range A..B
# --save-state`), and the task that finishes last merges the parts into the
# result of one test over all T trials (`zoo2d3-cli merge --json`), so
# `sbatch --wait` returns once the result is written.
#
#   ZOO_CLI=$HOME/zoo2d3/build/zoo2d3-cli ZOO_LEFT=31 ZOO_RIGHT=7 ZOO_TRIALS=10000000 \
#     sbatch --wait --array=1-16 packaging/slurm/dwork.sbatch
#
# Settings, as environment variables of the submitting shell (sbatch passes
# them on):
#   ZOO_CLI         the command line program (default: zoo2d3-cli on the PATH)
#   ZOO_LEFT        the mask's left code, 0..63 (default 3)
#   ZOO_RIGHT       the mask's right code, 0..63 (default 1)
#   ZOO_TRIALS      trials in all, at least the number of parts (default 1000000)
#   ZOO_OUT         the output directory, one per test (default:
#                   zoo2d3-dwork-LEFT-RIGHT in the directory sbatch was called from)
#   ZOO_DWORK_ARGS  more options of `zoo2d3-cli dwork` that define the test, for
#                   example "--points 5 --length-base 8" or "--rule-distance-6"
#   ZOO_MERGE_ARGS  more options of `zoo2d3-cli merge`, for example
#                   "--settling --plot /path/c.png"
# Numbers are decimal (a leading zero is not octal). The options are split at
# blanks; a value with blanks in it goes in ONE OPTION OR VALUE PER LINE:
#                   ZOO_MERGE_ARGS=$'--settling\n--plot\n/path with blanks/c.png'
#   ZOO_PARTS       the part count N (default: the array's task count); give it
#                   when tasks run again alone, as below
# The number of array tasks is the number of parts; the threads of a task are
# its CPUs (sbatch --cpus-per-task). The tasks source array-task.sh from beside
# this script, and write ZOO_OUT: both on a file system the nodes share.
#
# Sizing a task: it plays T/N trials on its CPUs, so give
#   --time  >= 2 x (T/N) x the cost of a trial / CPUs, and a minute for the start
#           and the merge (the 2 for a slower or busier node);
#   --mem   the peak below for its mask's points, and 30 MB per CPU past the first.
# Cost per trial on one CPU and peak memory, measured on a 2-core Intel Xeon
# (AVX-512) shared with other work, 14 December 2026, at commit c1aa121:
#   /usr/bin/time -f "%U+%S s %M KB" zoo2d3-cli dwork --left L --right R --trials 300000 --jobs 1 --json
#     3/1 (4 points) 4.2 us,  7/1 (5) 1.9 us,  19/13 (7) 2.1 us,  31/7 (9) 1.1 us   34 MB
#     31/15 (10 points) 1.6 us                                                     94 MB
#     31/31 (11 points) 1.5 us                                                    389 MB
#   --jobs 2: 62 MB for 3/1, 419 MB for 31/31; merging two parts of 31/31: 391 MB.
# Without AVX-512 a trial costs some 3 times as much (AVX2), 5.6 times without
# either (the README's benchmarks). So 10^9 trials of 3/1 in 16 one-CPU tasks: 62 500 000 trials
# x 4.2 us = 4.4 min each: --time=00:10:00 --mem=100M.
#
# ZOO_OUT receives part-K.state from each task (part-K.partial.state while it
# plays), then merged.json. A task that failed or was killed is run again
# alone, playing its range from the start and merging if it is the last:
#   ZOO_PARTS=16 sbatch --array=5 packaging/slurm/dwork.sbatch
# Every task of one ZOO_OUT must have the same settings; one with others is
# refused (the settings are in ZOO_OUT/settings).
#SBATCH --job-name=zoo2d3-dwork
#SBATCH --array=1-8
#SBATCH --cpus-per-task=1
#SBATCH --output=zoo2d3-dwork-%A_%a.out
set -euo pipefail
# Slurm runs a copy of this script: array-task.sh is beside the one submitted.
job=${SLURM_ARRAY_JOB_ID:+${SLURM_ARRAY_JOB_ID}_$SLURM_ARRAY_TASK_ID}
here=$(dirname "$0")
[ -z "${SLURM_JOB_ID:-}" ] || here=$(dirname "$(scontrol show job "${job:-$SLURM_JOB_ID}" | sed -n 's/^ *Command=//p')")
# shellcheck source=SCRIPTDIR/array-task.sh
. "$here/array-task.sh" || { echo "no array-task.sh in $here" >&2; exit 2; }

whole left "${ZOO_LEFT:-3}"
whole right "${ZOO_RIGHT:-1}"
whole trials "${ZOO_TRIALS:-1000000}"
whole n "${ZOO_PARTS:-${SLURM_ARRAY_TASK_COUNT:-1}}"
cli=${ZOO_CLI:-zoo2d3-cli}
options_of "${ZOO_DWORK_ARGS:-}"
args=(--left "$left" --right "$right" ${words[@]+"${words[@]}"})
options_of "${ZOO_MERGE_ARGS:-}"
merge_args=(${words[@]+"${words[@]}"})
if (( n < 1 || n > trials )); then
  echo "$trials trials do not split into $n parts" >&2
  exit 2
fi
task_begin "${ZOO_OUT:-${SLURM_SUBMIT_DIR:-.}/zoo2d3-dwork-$left-$right}" "$n" \
  "dwork ${args[*]} --trials $trials in $n parts"
task_play state "$cli" dwork "${args[@]}" --jobs "${SLURM_CPUS_PER_TASK:-1}" \
  --trial-range "$(( (k - 1) * trials / n + 1 ))..$(( k * trials / n ))" --save-state

task_parts state || exit 0
"$cli" merge --json ${merge_args[@]+"${merge_args[@]}"} "${parts[@]}" > "$out/$(task_partial merged.json)"
task_result merged.json
echo "merged $n parts into $out/merged.json"
