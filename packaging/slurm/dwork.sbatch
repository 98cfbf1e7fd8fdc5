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
#   ZOO_PARTS       the part count N (default: the array's task count); give it
#                   when tasks run again alone, as below
# The number of array tasks is the number of parts; the threads of a task are
# its CPUs (sbatch --cpus-per-task).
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
cli=${ZOO_CLI:-zoo2d3-cli}
left=${ZOO_LEFT:-3}
right=${ZOO_RIGHT:-1}
trials=${ZOO_TRIALS:-1000000}
out=${ZOO_OUT:-${SLURM_SUBMIT_DIR:-.}/zoo2d3-dwork-$left-$right}
k=${SLURM_ARRAY_TASK_ID:-1}
n=${ZOO_PARTS:-${SLURM_ARRAY_TASK_COUNT:-1}}
read -ra more <<< "${ZOO_DWORK_ARGS:-}"
args=(--left "$left" --right "$right" "${more[@]}")
read -ra merge_args <<< "${ZOO_MERGE_ARGS:-}"
if ! [[ $k =~ ^[0-9]+$ && $n =~ ^[0-9]+$ && $trials =~ ^[0-9]+$ ]] || (( k < 1 || k > n || n > trials )); then
  echo "array task $k is not one of the parts 1..$n of $trials trials (submit with --array=1-N)" >&2
  exit 2
fi
mkdir -p "$out"
exec 9> "$out/.lock"

# The output directory holds one test: a task with other settings is refused.
settings="dwork ${args[*]} --trials $trials in $n parts"
flock 9
if [ ! -e "$out/settings" ]; then
  echo "$settings" > "$out/settings"
elif [ "$(cat "$out/settings")" != "$settings" ]; then
  echo "$out holds a test of other settings: $(cat "$out/settings"), not $settings" >&2
  exit 2
fi
flock -u 9

first=$(( (k - 1) * trials / n + 1 ))
last=$(( k * trials / n ))
part=$out/part-$k.state
if [ -e "$part" ]; then
  echo "part $k/$n: done earlier"
else
  echo "part $k/$n: $cli dwork ${args[*]} --trial-range $first..$last on $(hostname -s)"
  "$cli" dwork "${args[@]}" --jobs "${SLURM_CPUS_PER_TASK:-1}" --trial-range "$first..$last" \
    --save-state "$out/part-$k.partial.state"
  mv "$out/part-$k.partial.state" "$part"
fi

# The merge: the task that finds every part done writes the result.
flock 9
parts=()
for ((i = 1; i <= n; ++i)); do
  [ -e "$out/part-$i.state" ] || exit 0
  parts+=("$out/part-$i.state")
done
"$cli" merge --json "${merge_args[@]}" "${parts[@]}" > "$out/merged.partial.json"
mv "$out/merged.partial.json" "$out/merged.json"
echo "merged $n parts into $out/merged.json"
