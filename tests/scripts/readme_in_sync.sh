#!/usr/bin/env bash
# The script of the README's "Scripts" section is readme_dwork.script, which
# the script tests run: the example stays one that works.
here=$(dirname "$0")
diff -u "$here/readme_dwork.script" \
  <(awk '/^### Scripts/{f=1;next} f&&/^    /{b=1; sub(/^    /,""); print; next} b&&/^$/{exit}' "$here/../../README.md")
