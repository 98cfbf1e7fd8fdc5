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
# The number of array tasks is the number of shards; the threads of a task
# are its CPUs (sbatch --cpus-per-task).
#
# ZOO_OUT receives shard-K.jsonl from each task (shard-K.partial.jsonl while
# it plays), then survey.jsonl (every line), survey.md (the table as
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
cli=${ZOO_CLI:-zoo2d3-cli}
out=${ZOO_OUT:-${SLURM_SUBMIT_DIR:-.}/zoo2d3-survey}
k=${SLURM_ARRAY_TASK_ID:-1}
n=${ZOO_SHARDS:-${SLURM_ARRAY_TASK_COUNT:-1}}
args=()
[ -n "${ZOO_TRIALS:-}" ] && args+=(--trials "$ZOO_TRIALS")
[ -n "${ZOO_CELLS:-}" ] && args+=(--cells "$ZOO_CELLS")
read -ra more <<< "${ZOO_SURVEY_ARGS:-}"
args+=("${more[@]}")
if ! [[ $k =~ ^[0-9]+$ && $n =~ ^[0-9]+$ ]] || (( k < 1 || k > n )); then
  echo "array task $k is not one of the shards 1..$n (submit with --array=1-N)" >&2
  exit 2
fi
mkdir -p "$out"
exec 9> "$out/.lock"

# The output directory holds one survey: a task with other settings is refused.
settings="survey ${args[*]} --shard ?/$n"
flock 9
if [ ! -e "$out/settings" ]; then
  echo "$settings" > "$out/settings"
elif [ "$(cat "$out/settings")" != "$settings" ]; then
  echo "$out holds a survey of other settings: $(cat "$out/settings"), not $settings" >&2
  exit 2
fi
flock -u 9

shard=$out/shard-$k.jsonl
if [ -e "$shard" ]; then
  echo "shard $k/$n: done earlier"
else
  echo "shard $k/$n: $cli survey ${args[*]} on $(hostname -s)"
  "$cli" survey "${args[@]}" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$k/$n" \
    --resume "$out/shard-$k.partial.jsonl" > /dev/null
  mv "$out/shard-$k.partial.jsonl" "$shard"
fi

# The merge: the task that finds every shard done writes the table.
flock 9
shards=()
for ((i = 1; i <= n; ++i)); do
  [ -e "$out/shard-$i.jsonl" ] || exit 0
  shards+=("$out/shard-$i.jsonl")
done
png=()
[ "${ZOO_PNG:-0}" = 1 ] && png=(--png "$out/survey.png")
cat "${shards[@]}" > "$out/survey.partial.jsonl"
"$cli" survey --from "$out/survey.partial.jsonl" "${png[@]}" > "$out/survey.partial.md"
mv "$out/survey.partial.jsonl" "$out/survey.jsonl"
mv "$out/survey.partial.md" "$out/survey.md"
echo "merged $n shards into $out/survey.md"
