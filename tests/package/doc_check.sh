#!/usr/bin/env bash
# The documentation an installed zoo2d3 carries, under PREFIX (/usr of the
# package or an install prefix): gzipped man pages that carry the version
# and list every command, the copyright file, and a README for the package's
# users that points nowhere into the source tree.
set -euo pipefail
prefix=$1
version=$("$prefix/bin/zoo2d3-cli" --version | awk '{print $2}')
status=0
fail() { echo "$*"; status=1; }
for page in zoo2d3 zoo2d3-cli; do
  gz="$prefix/share/man/man1/$page.1.gz"
  [ -e "$prefix/share/man/man1/$page.1" ] && fail "$page.1 is installed uncompressed"
  gzip -t "$gz" 2>/dev/null || { fail "$page.1.gz: not a gzip file"; continue; }
  th=$(zcat "$gz" | grep -m1 '^\.TH')
  [[ "$th" == *"\"zoo2d3 $version\""* ]] || fail "$page.1: the title line does not carry version $version: $th"
  if command -v groff >/dev/null; then
    warnings=$(zcat "$gz" | groff -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
synopsis=$(zcat "$prefix/share/man/man1/zoo2d3-cli.1.gz" | sed -n '/^\.SH SYNOPSIS/,/^\.SH /p')
for command in dwork survey merge script; do
  grep -q "^\.B zoo2d3-cli $command\$" <<<"$synopsis" || fail "zoo2d3-cli.1: the synopsis lacks $command"
done
doc="$prefix/share/doc/zoo2d3"
head -1 "$doc/copyright" 2>/dev/null | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "no machine-readable $doc/copyright"
grep -q '^License: ' "$doc/copyright" 2>/dev/null || fail "$doc/copyright names no licence"
# zoo2d3 is released under the MIT licence, Debian's "Expat": the files are
# under it, and its text is there in full.
grep -qx 'License: Expat' "$doc/copyright" 2>/dev/null || fail "$doc/copyright does not name the MIT licence (Expat)"
grep -q 'Permission is hereby granted, free of charge' "$doc/copyright" 2>/dev/null ||
  fail "$doc/copyright lacks the licence's text"
grep -q '^License: other' "$doc/copyright" 2>/dev/null && fail "$doc/copyright still says \"License: other\""
grep -qi 'MIT licence' "$doc/README" 2>/dev/null || fail "the README names no licence"
if [ -s "$doc/README" ]; then
  grep -nE '(^|[^a-z])(scripts|build)/' "$doc/README" && fail "the README points into the source tree"
  grep -q 'zoo2d3-cli dwork' "$doc/README" || fail "the README shows no command line"
else
  fail "no $doc/README"
fi
exit $status
