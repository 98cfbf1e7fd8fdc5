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
