#!/usr/bin/env bash
# `ampelora --status --json` on each real machine's power-supply folder of
# tools/power-supply-layouts, as written by tools/fake-battery.sh, against its golden output in
# status-golden/NAME.json; `--status` beside it never shows "null", a character that acts on a
# terminal or a line over 80 columns. No screen: the status line is for terminals and scripts.
#
# AMPELORA_UPDATE_GOLDEN=1 writes the golden files from this build instead: review their diff.
set -euo pipefail
: "${AMPELORA_EXE:?the path of the built program}"

here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../tools
golden=$here/status-golden
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A user of the test's own, without a charge history: the times come from the draw alone.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
export AMPELORA_POWER_SUPPLY_ROOT=$work/power

mkdir "$work/out"
for layout in "$tools"/power-supply-layouts/*.layout; do
  name=$(basename "$layout" .layout)
  "$tools/fake-battery.sh" layout "$name" >/dev/null
  "$AMPELORA_EXE" --status --json >"$work/out/$name.json"
  "$AMPELORA_EXE" --status >"$work/out/$name.txt"
done

python3 - "$work/out" "$golden" "${AMPELORA_UPDATE_GOLDEN:-0}" <<'PYTHON'
import json, pathlib, re, sys

out, golden, update = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3] == "1"
acting = re.compile("[\x00-\x09\x0b-\x1f\x7f-\x9f\u2028\u2029]")
failures = []
for produced in sorted(out.glob("*.json")):
    name = produced.stem
    shown = json.dumps(json.loads(produced.read_text()), indent=2, sort_keys=True,
                       ensure_ascii=False) + "\n"
    expected = golden / produced.name
    if update:
        expected.write_text(shown)
    elif not expected.exists() or expected.read_text() != shown:
        failures.append(f"{name}: --status --json differs from {expected}:\n{shown}")
    text = (out / f"{name}.txt").read_text()
    for line in text.splitlines():
        if "null" in line or acting.search(line) or len(line) > 80:
            failures.append(f"{name}: --status printed {line!r}")
known = {path.stem for path in out.glob("*.json")}
failures += [f"{path.name} has no layout" for path in golden.glob("*.json") if path.stem not in known]
print("\n".join(failures), file=sys.stderr)
sys.exit(1 if failures else 0)
PYTHON
