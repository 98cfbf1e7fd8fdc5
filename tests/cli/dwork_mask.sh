# Sourced by the dwork tests: mask() prints its files (or standard input) with
# the fields of the run's moment masked: the command line, the date, the time
# taken and the run id. Everything the trials gave stays.
mask() {
  sed -E 's/"command": "([^"\\]|\\.)*"/"command": "-"/; s/"date": "[^"]*"/"date": "-"/;
          s/"elapsedSeconds": [0-9.eE+-]+/"elapsedSeconds": 0/; s/"run": "[0-9a-f]{16}"/"run": "-"/' "$@"
}
