# shellcheck shell=bash
# What an array task of survey.sbatch or dwork.sbatch does besides playing:
# sourced by them. Array task K of N plays part K into OUT/part-K.EXT; the task
# that finds all N parts done merges them. The tasks take turns at OUT/.lock.

# task_begin OUT N SETTINGS: checks the task number K against 1..N and makes OUT,
# which holds one run: a task whose SETTINGS differ from those of OUT/settings
# is refused.
task_begin() {
  out=$1 n=$2
  k=${SLURM_ARRAY_TASK_ID:-1}
  if ! [[ $k =~ ^[0-9]+$ && $n =~ ^[1-9][0-9]*$ ]] || (( k < 1 || k > n )); then
    echo "array task $k is not one of the parts 1..$n (submit with --array=1-N)" >&2
    exit 2
  fi
  mkdir -p "$out"
  exec 9> "$out/.lock"
  flock 9
  if [ ! -e "$out/settings" ]; then
    echo "$3" > "$out/settings"
  elif [ "$(cat "$out/settings")" != "$3" ]; then
    echo "$out holds a run of other settings: $(cat "$out/settings"), not $3" >&2
    exit 2
  fi
  flock -u 9
}

# task_play EXT COMMAND...: runs COMMAND with the file it writes appended (its
# standard output is dropped), unless part K is done already; the part counts as
# done once COMMAND has succeeded. A COMMAND that resumes its file resumes a
# part cut short.
task_play() {
  local ext=$1; shift
  if [ -e "$out/part-$k.$ext" ]; then
    echo "part $k/$n: done earlier"
    return
  fi
  echo "part $k/$n on $(hostname -s): $* $out/part-$k.partial.$ext"
  "$@" "$out/part-$k.partial.$ext" > /dev/null
  mv "$out/part-$k.partial.$ext" "$out/part-$k.$ext"
}

# task_parts EXT: waits for the lock and lists every part in `parts`; fails
# while a part is not done (another task merges then).
task_parts() {
  flock 9
  parts=()
  for ((i = 1; i <= n; ++i)); do
    [ -e "$out/part-$i.$1" ] || return 1
    parts+=("$out/part-$i.$1")
  done
}
