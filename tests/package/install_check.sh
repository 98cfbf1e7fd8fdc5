#!/usr/bin/env bash
# `cmake --install` puts in place what a desktop program needs: both
# programs, the desktop entry and its icon, a man page each, the copyright
# and a README (doc_check.sh); and the installed command line runs.
set -euo pipefail
build=$1; qt=${2:-ON}
prefix=$(mktemp -d); trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
want=(bin/zoo2d3-cli share/man/man1/zoo2d3.1.gz share/man/man1/zoo2d3-cli.1.gz share/doc/zoo2d3/README
      share/doc/zoo2d3/copyright)
if [ "$qt" = ON ]; then
  want+=(bin/zoo2d3 share/applications/zoo2d3.desktop share/icons/hicolor/scalable/apps/zoo2d3.svg)
fi
status=0
for f in "${want[@]}"; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; status=1; }
done
"$prefix/bin/zoo2d3-cli" --version | grep -q '^zoo2d3-cli [0-9]' || { echo "zoo2d3-cli --version failed"; status=1; }
"$(dirname "$0")/doc_check.sh" "$prefix" || status=1
if [ "$qt" = ON ]; then
  entry="$prefix/share/applications/zoo2d3.desktop"
  for key in 'Type=Application' 'Exec=zoo2d3' 'Icon=zoo2d3' 'Name=zoo2d3'; do
    grep -qx "$key" "$entry" || { echo "desktop entry lacks $key"; status=1; }
  done
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || status=1; fi
  grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/zoo2d3.svg" || { echo "icon is no SVG"; status=1; }
  "$prefix/bin/zoo2d3" --version | grep -q '^zoo2d3 [0-9]' || { echo "zoo2d3 --version failed"; status=1; }
fi
[ $status = 0 ] && echo "installed: ${#want[@]} files"
exit $status
