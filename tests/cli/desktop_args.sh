#!/usr/bin/env bash
# A mistyped option of the desktop program on a machine without a display:
# one line and status 2, not the toolkit's abort.
set -uo pipefail
desktop=$1
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$desktop" --bogus 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "zoo2d3 --bogus: status $status, not 2: $err"; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "zoo2d3 --bogus said more than one line: $err"; exit 1; }
case $err in *--bogus*) ;; *) echo "zoo2d3 --bogus: the message does not name the option: $err"; exit 1 ;; esac
