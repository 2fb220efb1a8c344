#!/usr/bin/env bash
# Checks that every #include between the program's folders points down the layers, so that no
# include runs upward or closes a circle, and that the main window's view never includes the
# application that wires it.
#
# usage: tools/check-layers.sh [SOURCE-FOLDER]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# Bottom first: a folder may include itself and the folders before it.
layers=(platform base notify lang insight alerts about online app)
# The main window's view: it shows what it is given and tells through signals.
view=(app/appform.h app/appform.cpp app/appformcritical.cpp app/appformsounds.cpp
      app/appformui.h app/appformui.cpp
      app/batterygauge.h app/batterygauge.cpp app/trackbar.h app/trackbar.cpp
      app/roundedshape.h app/roundedshape.cpp)

rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

faults=0
for folder in "${layers[@]}"; do
  own=$(rank "$folder")
  while IFS=: read -r file _ line; do
    target=$(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' <<<"$line")
    [ -n "$target" ] || continue
    other=$(rank "$target")
    if [ "$other" -lt 0 ] || [ "$other" -gt "$own" ]; then
      echo "upward include: ${file#"$root"/}: $line"
      faults=$((faults + 1))
    fi
  done < <(grep -rn --include='*.h' --include='*.cpp' --include='*.h.in' '^#include "[a-z]*/' "$root/$folder")
done

for file in "${view[@]}"; do
  if grep -n '^#include ".*\(application\|settings\|alertdesk\|batterymonitor\)\.h"' "$root/$file"; then
    echo "the view includes the core: $file"
    faults=$((faults + 1))
  fi
done

if [ "$faults" -gt 0 ]; then
  echo "check-layers: $faults fault(s); the allowed arrows are in the README's layout table" >&2
  exit 1
fi
echo "check-layers: every include points down: ${layers[*]} (top last)"
