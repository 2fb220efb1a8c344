#!/usr/bin/env bash
# Measures Ampelora's running cost against the floor, a bare Qt program that does the least the
# job needs (bench/floor-qt). Both run side by side on the same fake battery, on a private X
# screen with a window manager and a tray host; after a settle time, their CPU time and context
# switches are counted to the end of the scenario, and the peak memory is read at the end.
# A measuring tool, not a test: the figures depend on the machine and its load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<EOF_USAGE
Usage: $(basename "$0") [options] [scenario...]
Scenarios (default: shown tray full):
  shown    the main window on screen, plugged in at 80 %
  tray     started as the desktop's autostart does (/auto), minimised to the tray
  full     plugged in at 95 % with the full alert on: alert and sound every 30 s
Options:
  --program PATH   the Ampelora to measure (default: build/ampelora), with the
                   sound-*.mp3 beside it
  --floor PATH     the floor (default: build/bench/floor-qt/ampelora_bench_floor)
  --shown SECONDS  how long to count in each scenario after the settle time
  --tray SECONDS   (defaults: shown 60, tray 60, full 300)
  --full SECONDS
  --settle SECONDS the start-up time left out of the counts (default 5)
EOF_USAGE
}

program=$root/build/ampelora
floor=$root/build/bench/floor-qt/ampelora_bench_floor
settle=5
declare -A seconds=([shown]=60 [tray]=60 [full]=300)
scenarios=()
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --shown | --tray | --full) seconds[${1#--}]=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    shown | tray | full) scenarios+=("$1"); shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
[ ${#scenarios[@]} -gt 0 ] || scenarios=(shown tray full)
for exe in "$program" "$floor"; do
  [ -x "$exe" ] || { echo "build it first (scripts/build.sh): $exe not found" >&2; exit 1; }
done

source "$root/tools/desktop-session.sh"

# Thread id, context switches (voluntary and not) and CPU time in ns of each thread of a process.
# Threads are read one by one, since the process's own figures leave out switches and round
# CPU time to ticks of 10 ms; plain bash, so that sampling starts no process.
read_threads() {
  local task switches key value cpu
  for task in /proc/"$1"/task/*; do
    switches=0
    while read -r key value _; do
      case $key in
        voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) switches=$((switches + value)) ;;
      esac
    done 2>/dev/null <"$task/status" || continue
    read -r cpu _ 2>/dev/null <"$task/schedstat" || continue
    echo "${task##*/} $switches $cpu"
  done
}

# sample PID NAME: keeps the latest figures of each thread in NAME_switches and NAME_cpu.
sample() {
  local -n latest_switches=$2_switches latest_cpu=$2_cpu
  local tid switches cpu
  while read -r tid switches cpu; do
    latest_switches[$tid]=$switches
    latest_cpu[$tid]=$cpu
  done < <(read_threads "$1")
}

# total NAME KIND: what the threads did since the baseline; a thread started later counts in full,
# one that ended counts up to its last sample (threads are sampled every second).
total() {
  local -n latest=$1_$2 base=$1_base_$2
  local tid sum=0
  for tid in "${!latest[@]}"; do sum=$((sum + latest[$tid] - ${base[$tid]:-0})); done
  echo "$sum"
}

# start_program EXE ARGS...: prints its process id.
start_program() {
  "$@" >"$1.log" 2>&1 &
  pids+=($!)
  echo $!
}

measure() {
  local scenario=$1 span=${seconds[$1]}
  local ours_dir=$work/$scenario/ours floor_dir=$work/$scenario/floor ours_args=() floor_args=()
  mkdir -p "$ours_dir" "$floor_dir"
  cp "$program" "$ours_dir/ampelora"
  cp "$(dirname "$program")"/sound-*.mp3 "$ours_dir/" 2>/dev/null || true
  cp "$floor" "$floor_dir/ampelora_floor"
  fake init
  case $scenario in
    shown) ;;
    tray)
      settings_file MinimizeStartup=ON MinimizeToSystemTray=ON >"$ours_dir/settings.ini"
      ours_args=(/auto) floor_args=(--tray) ;;
    full)
      fake set 95
      settings_file AlertFull=ON >"$ours_dir/settings.ini" ;;
  esac

  local ours floor_pid
  ours=$(start_program "$ours_dir/ampelora" "${ours_args[@]}")
  floor_pid=$(start_program "$floor_dir/ampelora_floor" "${floor_args[@]}")
  sleep "$settle"
  declare -A ours_switches=() ours_cpu=() floor_switches=() floor_cpu=()
  sample "$ours" ours
  sample "$floor_pid" floor
  declare -A ours_base_switches ours_base_cpu floor_base_switches floor_base_cpu
  local tid
  for tid in "${!ours_switches[@]}"; do
    ours_base_switches[$tid]=${ours_switches[$tid]} ours_base_cpu[$tid]=${ours_cpu[$tid]}
  done
  for tid in "${!floor_switches[@]}"; do
    floor_base_switches[$tid]=${floor_switches[$tid]} floor_base_cpu[$tid]=${floor_cpu[$tid]}
  done
  local start=$EPOCHREALTIME
  local end=$(( ${start/./} + span * 1000000 ))
  while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
    sleep 1
    sample "$ours" ours
    sample "$floor_pid" floor
  done
  local elapsed
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  local pid
  for pid in "$ours" "$floor_pid"; do
    kill -0 "$pid" 2>/dev/null \
      || { echo "$scenario: a program ended early; its output:" >&2; cat "$work/$scenario"/*/*.log >&2; exit 1; }
  done
  local window=no
  xdotool search --onlyvisible --name '^ZELVION - Ampelora$' >/dev/null 2>&1 && window=yes
  local ours_peak floor_peak
  ours_peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$ours/status")
  floor_peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$floor_pid/status")
  kill "$ours" "$floor_pid"
  wait "$ours" "$floor_pid" 2>/dev/null || true

  echo
  echo "$scenario: counted for $elapsed s after $settle s of start-up; Ampelora's window on screen: $window"
  awk -v span="$elapsed" \
    -v oc="$(total ours cpu)" -v fc="$(total floor cpu)" \
    -v os="$(total ours switches)" -v fs="$(total floor switches)" \
    -v om="$ours_peak" -v fm="$floor_peak" 'BEGIN {
    printf "%-26s %10s %10s %7s  %-16s %s\n", "figure", "ours", "floor", "ratio", "goal", "result"
    row("CPU time (ms)", oc / 1e6, fc / 1e6, "<= 1.3 x floor", "ratio", 1.3)
    row("context switches (per s)", os / span, fs / span, "<= 2 per s", "ours", 2)
    row("peak memory (MiB)", om / 1024, fm / 1024, "<= 1.6 x floor", "ratio", 1.6)
  }
  function row(name, ours, floor, goal, kind, limit,   ratio, shown, ok) {
    ratio = floor > 0 ? ours / floor : 0
    shown = floor > 0 ? sprintf("%.2f", ratio) : "-"
    ok = kind == "ours" ? ours <= limit : (floor > 0 && ratio <= limit)
    printf "%-26s %10.2f %10.2f %7s  %-16s %s\n", name, ours, floor, shown, goal, ok ? "pass" : "FAIL"
  }'
}

echo "Ampelora: $program"
echo "floor:    $floor"
echo "sound:    $sound_output"
for scenario in "${scenarios[@]}"; do
  measure "$scenario"
done
