#!/usr/bin/env bash
# Runs one script with zoo2d3-cli in a fresh working directory and checks its
# exit status (0 unless the script has a line "# exit status N"), its standard
# output against NAME.out when that file exists, and that every file the
# script saves with save-picture or save-window is a PNG. The files of a
# folder NAME.files beside the script are copied into the working directory
# first (its fixtures).
set -uo pipefail
cli=$1; script=$(realpath "$2"); expected_out=${script%.script}.out
want=$(sed -n 's/^# exit status \([0-9]*\)$/\1/p' "$script"); want=${want:-0}
dir=$(mktemp -d); trap 'rm -rf "$dir"' EXIT
mkdir "$dir/CA" && touch "$dir"/CA/ca{,2,3,4,5}.dat
if [ -d "${script%.script}.files" ]; then cp -R "${script%.script}.files/." "$dir/"; fi
# A line "# mkdir DIR" makes a directory the script's commands write into.
while read -r sub; do mkdir -p "$dir/$sub"; done < <(sed -n 's/^# mkdir \([A-Za-z0-9_]*\)$/\1/p' "$script")
cd "$dir" || exit 1
# Under LeakSanitizer: what the Qt libraries keep of the windows they drew is theirs.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/lsan-qt.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$cli" script "$script" > out.txt 2> err.txt; status=$?
fail=0
if [ "$status" != "$want" ]; then echo "exit status $status, expected $want"; fail=1; fi
if [ -f "$expected_out" ] && ! diff -u "$expected_out" out.txt; then echo "standard output differs"; fail=1; fi
while read -r file; do
  if [ "$(head -c 8 "$file" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "$file is not a PNG"; fail=1
  fi
done < <(sed -n -e 's/^save-picture \(.*\)$/\1/p' -e 's/^save-window [^ ]* \(.*\)$/\1/p' "$script")
if [ $fail != 0 ]; then echo "--- standard error:"; cat err.txt; fi
exit $fail
