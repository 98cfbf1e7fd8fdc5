# shellcheck shell=bash
# What an array task of survey.sbatch, dwork.sbatch or exact.sbatch does besides
# playing: sourced by them. Array task K of N plays part K into OUT/part-K.EXT;
# a task that finds all N parts done merges them. No lock is taken (flock is
# not kept by every cluster file system): the settings file is made by a hard
# link, which only one task can make, and a merge writes a file of its own
# that takes the result's name whole, so two tasks that merge at once write
# the same result.
#
# Also how the scripts read their settings: whole numbers as decimals, and
# options either one per line or, on one line, split at blanks.

# whole NAME VALUE: sets NAME to VALUE read as a decimal whole number (a
# leading zero does not make it octal: 0100 is one hundred); a VALUE that is
# not one, or too long to be held, ends the task with status 2.
whole() {
  local digits=${2#"${2%%[!0]*}"}  # without its leading zeros
  if ! [[ $2 =~ ^[0-9]+$ ]] || (( ${#digits} > 18 )); then
    echo "$1: not a whole number: '$2'" >&2
    exit 2
  fi
  printf -v "$1" '%d' "$((10#${digits:-0}))"
}

# lines_of TEXT: sets the array `words` to the lines of TEXT, one argument
# each (blank lines left out), so that an argument may hold blanks.
lines_of() {
  words=()
  local line
  while IFS= read -r line; do [ -n "$line" ] && words+=("$line"); done <<< "$1"
  return 0
}

# options_of TEXT: sets the array `words` to the options in TEXT: one per
# line when TEXT has several lines (a path with blanks goes on a line of its
# own), else TEXT split at blanks, as these settings always were.
options_of() {
  if [[ $1 == *$'\n'* ]]; then
    lines_of "$1"
  else
    words=()
    read -ra words <<< "$1" || true
  fi
}

# task_begin OUT N SETTINGS: checks the task number K against 1..N and makes OUT,
# which holds one run: a task whose SETTINGS differ from those of OUT/settings
# is refused.
task_begin() {
  out=$1
  whole n "$2"
  whole k "${SLURM_ARRAY_TASK_ID:-1}"
  if (( n < 1 || k < 1 || k > n )); then
    echo "array task $k is not one of the parts 1..$n (submit with --array=1-N)" >&2
    exit 2
  fi
  mkdir -p "$out"
  # The first task's settings: a link takes the name or fails, also over NFS.
  local mine="$out/.settings-$k-$$"
  printf '%s\n' "$3" > "$mine"
  ln "$mine" "$out/settings" 2> /dev/null || true
  rm -f "$mine"
  if [ ! -e "$out/settings" ]; then
    echo "cannot make $out/settings (the output directory needs a file system with hard links)" >&2
    exit 2
  elif [ "$(cat "$out/settings")" != "$3" ]; then
    echo "$out holds a run of other settings: $(cat "$out/settings"), not $3" >&2
    exit 2
  fi
}

# task_play EXT COMMAND...: runs COMMAND with the file it writes appended (its
# standard output is dropped), unless part K is done already; the part counts as
# done once COMMAND has succeeded. A COMMAND that resumes its file resumes a
# part cut short. A COMMAND that fails ends the task with its status.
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

# task_parts EXT: lists every part in `parts`; fails while a part is not done
# (the task that ends last merges then).
task_parts() {
  parts=()
  for ((i = 1; i <= n; ++i)); do
    [ -e "$out/part-$i.$1" ] || return 1
    parts+=("$out/part-$i.$1")
  done
}

# task_result NAME: moves this task's OUT/NAME.partial-K.EXT (EXT the part after
# the last dot of NAME) to OUT/NAME, whole.
task_result() {
  mv "$out/$(task_partial "$1")" "$out/$1"
}
# task_partial NAME: the name under which this task writes NAME.
task_partial() {
  echo "${1%.*}.partial-$k.${1##*.}"
}
