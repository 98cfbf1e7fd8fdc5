#!/bin/bash
# The survey of the table of masks as a Slurm job array: array task K of N
# plays every N-th cell from the K-th (`zoo2d3-cli survey --shard K/N`), and
# the task that finishes last merges the shards into the survey's table, so
# `sbatch --wait` returns once the table is written.
#
#   ZOO_CLI=$HOME/zoo2d3/build/zoo2d3-cli ZOO_TRIALS=200000 \
#     sbatch --wait --array=1-16 packaging/slurm/survey.sbatch
#
# Settings, as environment variables of the submitting shell (sbatch passes
# them on):
#   ZOO_CLI          the command line program (default: zoo2d3-cli on the PATH)
#   ZOO_OUT          the output directory, one per survey (default:
#                    zoo2d3-survey in the directory sbatch was called from)
#   ZOO_TRIALS       trials per cell (default: the survey's, 20000)
#   ZOO_CELLS        only these cells, L/R,... (default: all 210)
#   ZOO_SURVEY_ARGS  more options of `zoo2d3-cli survey`, for example
#                    "--until-settled --max-trials 10000000 --rule-distance-6"
#                    (--until-settled goes without ZOO_TRIALS)
#   ZOO_SHARDS       the shard count N (default: the array's task count); give
#                    it when tasks run again alone, as below
#   ZOO_PNG          1: draw survey.png as well (needs a build with Qt)
# Numbers are decimal (a leading zero is not octal). The options are split at
# blanks; a value with blanks in it goes in ONE OPTION OR VALUE PER LINE.
# The number of array tasks is the number of shards; the threads of a task
# are its CPUs (sbatch --cpus-per-task). The tasks source array-task.sh from
# beside this script, and write ZOO_OUT: both on a file system the nodes share.
#
# Sizing a task: its shard holds every N-th of the 210 cells (or of ZOO_CELLS);
# a cell costs its trials (ZOO_TRIALS, or up to --max-trials with a stop rule)
# times the cost of a trial of its mask, on one CPU:
#   --time  >= 2 x the sum over the shard's cells, / CPUs per task (the 2 for a
#           slower or busier node); a broken cell stops at its first ambiguity;
#   --mem   500M when the shard may hold an 11-point cell (31/31, 31/27, ...),
#           else 100M; 30 MB more per CPU past the first.
# Measured on a 2-core Intel Xeon (AVX-512) shared with other work, at commit
# c1aa121, 14 December 2026 (dwork.sbatch lists the cost per trial of more masks):
#   /usr/bin/time -f "%U+%S s %M KB" zoo2d3-cli survey --trials 20000 --jobs 2
#     all 210 cells at 20 000 trials: 8.5 s of CPU (0.04 s a cell), peak 477 MB
#   zoo2d3-cli survey --trials 200000 --jobs 1 --cells 3/1,7/1,15/1,7/7,19/13,31/7,31/15,31/31
#     3.2 s of CPU: 2.0 us a trial, 0.4 s a cell
#   zoo2d3-cli survey --cells 31/31 --trials 1000000 --jobs 1
#     1.1 s of CPU, peak 389 MB
# A cell played --until-quiet up to --max-trials 100000000 may cost 1e8 trials x
# 4.2 us = 7 min (4 points), 3.5 min (5 to 7 points), 2 to 2.7 min (9 to 11): a
# shard of 14 such cells (16 tasks) needs --time=03:30:00 at most.
#
# ZOO_OUT receives part-K.jsonl from each task (part-K.partial.jsonl while it
# plays), then survey.jsonl (every line), survey.md (the table as
# `zoo2d3-cli survey` prints it) and survey.png. A task that failed or was
# killed is run again alone, resuming its shard and merging if it is the last:
#   ZOO_SHARDS=16 sbatch --array=5 packaging/slurm/survey.sbatch
# Every task of one ZOO_OUT must have the same settings; one with others is
# refused (the settings are in ZOO_OUT/settings).
#SBATCH --job-name=zoo2d3-survey
#SBATCH --array=1-8
#SBATCH --cpus-per-task=1
#SBATCH --output=zoo2d3-survey-%A_%a.out
set -euo pipefail
# Slurm runs a copy of this script: array-task.sh is beside the one submitted.
job=${SLURM_ARRAY_JOB_ID:+${SLURM_ARRAY_JOB_ID}_$SLURM_ARRAY_TASK_ID}
here=$(dirname "$0")
[ -z "${SLURM_JOB_ID:-}" ] || here=$(dirname "$(scontrol show job "${job:-$SLURM_JOB_ID}" | sed -n 's/^ *Command=//p')")
# shellcheck source=SCRIPTDIR/array-task.sh
. "$here/array-task.sh" || { echo "no array-task.sh in $here" >&2; exit 2; }

cli=${ZOO_CLI:-zoo2d3-cli}
args=()
if [ -n "${ZOO_TRIALS:-}" ]; then
  whole trials "$ZOO_TRIALS"
  args+=(--trials "$trials")
fi
[ -n "${ZOO_CELLS:-}" ] && args+=(--cells "$ZOO_CELLS")
options_of "${ZOO_SURVEY_ARGS:-}"
args+=(${words[@]+"${words[@]}"})
whole n "${ZOO_SHARDS:-${SLURM_ARRAY_TASK_COUNT:-1}}"
task_begin "${ZOO_OUT:-${SLURM_SUBMIT_DIR:-.}/zoo2d3-survey}" "$n" "survey ${args[*]} in $n shards"
task_play jsonl "$cli" survey ${args[@]+"${args[@]}"} --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" --resume

task_parts jsonl || exit 0
png=()
[ "${ZOO_PNG:-0}" = 1 ] && png=(--png "$out/$(task_partial survey.png)")
cat "${parts[@]}" > "$out/$(task_partial survey.jsonl)"
"$cli" survey --from "$out/$(task_partial survey.jsonl)" ${png[@]+"${png[@]}"} > "$out/$(task_partial survey.md)"
[ ${#png[@]} -eq 0 ] || task_result survey.png
task_result survey.jsonl
task_result survey.md
echo "merged $n shards into $out/survey.md"
