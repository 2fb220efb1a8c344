#!/usr/bin/env bash
# Measures Ampelora's running cost against the floor, a bare Qt program that does the least the
# job needs (bench/floor-qt). Both run side by side on the same fake battery, on a private X
# screen with a window manager and a tray host; after a settle time, their CPU time and context
# switches are counted to the end of the scenario, and the peak memory is read at the end.
# The peer scenario sets one full alert against the desktop's own notification path instead.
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
  peer     the cost of one alert against the desktop's own path, in one run: Ampelora's
           full alert (window and sound-full.mp3) every 30 s, and every 30 s beside it
           notify-send to dunst (on a private session bus) and paplay of the same sound;
           the floor runs alongside and its cost is taken off Ampelora's. Then the
           low alert plays, and the peak memory is read once both kinds have played.
           Per alert: CPU time and context switches (Ampelora less the floor; dunst's
           plus those of the commands, counted by perf stat), the peak memory, their
           ratios and the goals. The sound server's own work is counted for neither.
Options:
  --program PATH   the Ampelora to measure (default: build/ampelora), with the
                   sound-*.mp3 beside it
  --floor PATH     the floor (default: build/bench/floor-qt/ampelora_bench_floor)
  --shown SECONDS  how long to count in each scenario after the settle time
  --tray SECONDS   (defaults: shown 60, tray 60, full 300)
  --full SECONDS
  --peer ALERTS    how many alerts the peer scenario counts, 30 s apart (default 5)
  --settle SECONDS the start-up time left out of the counts (default 5)
  --composited     a compositing manager (xcompmgr) runs on the private desktop, as on
                   desktops that show windows' opacity, so that the alerts' fades are shown
Needs for peer: dunst, notify-send (libnotify-bin), paplay and pulseaudio
(pulseaudio-utils, pulseaudio), dbus-daemon, perf (linux-perf).
EOF_USAGE
}

program=$root/build/ampelora
floor=$root/build/bench/floor-qt/ampelora_bench_floor
settle=5
declare -A seconds=([shown]=60 [tray]=60 [full]=300)
peer_alerts=5
compositor=
scenarios=()
while [ $# -gt 0 ]; do
  case $1 in
    --program) program=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --shown | --tray | --full) seconds[${1#--}]=$2; shift 2 ;;
    --peer) peer_alerts=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --composited) compositor=xcompmgr; shift ;;
    shown | tray | full | peer) scenarios+=("$1"); shift ;;
    -h | --help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
[ ${#scenarios[@]} -gt 0 ] || scenarios=(shown tray full)
for exe in "$program" "$floor"; do
  [ -x "$exe" ] || { echo "build it first (scripts/build.sh): $exe not found" >&2; exit 1; }
done
if [[ " ${scenarios[*]} " == *" peer "* ]]; then
  for command in dunst notify-send paplay pulseaudio dbus-daemon perf; do
    command -v "$command" >/dev/null \
      || { echo "peer: $command not found (see --help)" >&2; exit 1; }
  done
fi

[ -z "$compositor" ] || command -v "$compositor" >/dev/null \
  || { echo "--composited: $compositor not found (package xcompmgr)" >&2; exit 1; }
source "$root/tools/desktop-session.sh"
if [ -n "$compositor" ]; then
  "$compositor" >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi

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

# baseline NAME: the latest figures of NAME become those the totals count from.
baseline() {
  local -n latest_switches=$1_switches latest_cpu=$1_cpu
  local -n base_switches=$1_base_switches base_cpu=$1_base_cpu
  local tid
  for tid in "${!latest_switches[@]}"; do
    base_switches[$tid]=${latest_switches[$tid]} base_cpu[$tid]=${latest_cpu[$tid]}
  done
}

# start_program EXE ARGS...: prints its process id.
start_program() {
  "$@" >"$1.log" 2>&1 &
  pids+=($!)
  echo $!
}

# place_programs SCENARIO: copies of Ampelora (with its sounds) and the floor in the scenario's
# folders, ours_dir and floor_dir.
place_programs() {
  mkdir -p "$ours_dir" "$floor_dir"
  cp "$program" "$ours_dir/ampelora"
  cp "$(dirname "$program")"/sound-*.mp3 "$ours_dir/" 2>/dev/null || true
  cp "$floor" "$floor_dir/ampelora_floor"
}

# still_running SCENARIO PID...: ends the script, with the programs' output, if one has ended.
still_running() {
  local scenario=$1 pid
  shift
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null \
      || { echo "$scenario: a program ended early; its output:" >&2; cat "$work/$scenario"/*/*.log >&2; exit 1; }
  done
}

# peak_memory PID: the process's peak resident memory so far, in KiB.
peak_memory() {
  awk '/^VmHWM:/ {print $2}' "/proc/$1/status"
}

measure() {
  local scenario=$1 span=${seconds[$1]}
  local ours_dir=$work/$scenario/ours floor_dir=$work/$scenario/floor ours_args=() floor_args=()
  place_programs "$scenario"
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
  baseline ours
  baseline floor
  local start=$EPOCHREALTIME
  local end=$(( ${start/./} + span * 1000000 ))
  while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
    sleep 1
    sample "$ours" ours
    sample "$floor_pid" floor
  done
  local elapsed
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  still_running "$scenario" "$ours" "$floor_pid"
  local window=no
  xdotool search --onlyvisible --name '^ZELVION - Ampelora$' >/dev/null 2>&1 && window=yes
  local ours_peak floor_peak
  ours_peak=$(peak_memory "$ours")
  floor_peak=$(peak_memory "$floor_pid")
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

# The peer path's short-lived commands, each under perf stat, which counts the command and its
# children in full; their counts go to one file each in $work/peer/counts.
peer_command() {
  perf stat -x, -e task-clock,context-switches -o "$work/peer/counts/$1.$2" -- "${@:3}" \
    >/dev/null 2>&1 &
  peer_jobs+=($!)
}

# peer_counts NAME: the CPU time (ms) and context switches of every run of the command NAME.
peer_counts() {
  awk -F, '$3 == "task-clock" { ms += $1 } $3 == "context-switches" { n += $1 }
    END { printf "%.3f %d\n", ms, n }' "$work/peer/counts/$1".* /dev/null
}

# One full alert of Ampelora against the desktop's own path, notify-send to dunst and paplay of the
# same sound, on one private desktop in one run; the floor runs alongside.
measure_peer() {
  local scenario=peer span=$((peer_alerts * 30 - 1))
  local ours_dir=$work/peer/ours floor_dir=$work/peer/floor
  place_programs peer
  mkdir -p "$work/peer/counts" "$work/peer/dunst"
  [ -f "$ours_dir/sound-full.mp3" ] && [ -f "$ours_dir/sound-low.mp3" ] \
    || { echo "peer: sound-full.mp3 and sound-low.mp3 must be beside $program" >&2; exit 1; }

  # A session bus of the desktop's own, with dunst as its notification service.
  local -x DBUS_SESSION_BUS_ADDRESS
  DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 \
    --print-pid=3 3>"$work/peer/bus.pid")
  pids+=("$(cat "$work/peer/bus.pid")")
  dunst >"$work/peer/dunst/dunst.log" 2>&1 &
  local dunst=$!
  pids+=("$dunst")
  local _
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null \
      | grep -q 'boolean true' && break
    sleep 0.1
  done

  fake init
  settings_file AlertFull=ON AlertLow=ON >"$ours_dir/settings.ini"
  local ours floor_pid
  ours=$(start_program "$ours_dir/ampelora")
  floor_pid=$(start_program "$floor_dir/ampelora_floor")
  sleep "$settle"
  declare -A ours_switches=() ours_cpu=() floor_switches=() floor_cpu=()
  declare -A dunst_switches=() dunst_cpu=()
  declare -A ours_base_switches ours_base_cpu floor_base_switches floor_base_cpu
  declare -A dunst_base_switches dunst_base_cpu
  sample "$ours" ours
  sample "$floor_pid" floor
  sample "$dunst" dunst
  baseline ours
  baseline floor
  baseline dunst

  # Plugged in above the full level: Ampelora alerts at its next reading, within a second, and
  # every 30 s after; the peer path is started at the same moments.
  local start=$EPOCHREALTIME peer_jobs=() started=0
  local end=$(( ${start/./} + span * 1000000 ))
  fake set 95
  while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
    if [ "$started" -lt "$peer_alerts" ] \
      && [ "${EPOCHREALTIME/./}" -ge $(( ${start/./} + started * 30000000 )) ]; then
      started=$((started + 1))
      peer_command notify-send "$started" notify-send -t 5000 "Full Battery" "Battery Percentage: 95%"
      peer_command paplay "$started" paplay "$ours_dir/sound-full.mp3"
    fi
    # Often, since a thread that ends counts only up to its last sample.
    sleep 0.1
    sample "$ours" ours
    sample "$floor_pid" floor
    sample "$dunst" dunst
  done
  local elapsed
  elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  wait "${peer_jobs[@]}" 2>/dev/null || true
  still_running peer "$ours" "$floor_pid" "$dunst"

  # The low alert and its sound, so that the peak memory is read once both kinds have played.
  fake unplug
  fake set 10
  notify-send -u critical -t 5000 "Low Battery" "Battery Percentage: 10%" >/dev/null 2>&1 || true
  paplay "$ours_dir/sound-low.mp3" >/dev/null 2>&1 || true
  sleep 6
  still_running peer "$ours" "$floor_pid" "$dunst"
  local ours_peak floor_peak dunst_peak
  ours_peak=$(peak_memory "$ours")
  floor_peak=$(peak_memory "$floor_pid")
  dunst_peak=$(peak_memory "$dunst")
  kill "$ours" "$floor_pid" "$dunst"
  wait "$ours" "$floor_pid" "$dunst" 2>/dev/null || true

  echo
  echo "peer: $peer_alerts alerts 30 s apart, counted for $elapsed s after $settle s of start-up"
  awk -v alerts="$peer_alerts" \
    -v oc="$(total ours cpu)" -v fc="$(total floor cpu)" -v dc="$(total dunst cpu)" \
    -v os="$(total ours switches)" -v fs="$(total floor switches)" \
    -v ds="$(total dunst switches)" \
    -v notify="$(peer_counts notify-send)" -v play="$(peer_counts paplay)" \
    -v om="$ours_peak" -v fm="$floor_peak" -v dm="$dunst_peak" 'BEGIN {
    split(notify, n, " "); split(play, p, " ")
    ours_cpu = (oc - fc) / 1e6 / alerts; ours_switches = (os - fs) / alerts
    peer_cpu = (dc / 1e6 + n[1] + p[1]) / alerts; peer_switches = (ds + n[2] + p[2]) / alerts
    printf "%-26s %10s %10s %7s  %-16s %s\n", "per alert", "Ampelora", "peer", "ratio", "goal", "result"
    row("CPU time (ms)", ours_cpu, peer_cpu, "<= 0.5 x peer", 0.5)
    row("context switches", ours_switches, peer_switches, "<= 1 x peer", 1)
    printf "%-26s %10s %10s %7s  %-16s %s\n", "after both kinds", "Ampelora", "floor", "ratio", "goal", "result"
    row("peak memory (MiB)", om / 1024, fm / 1024, "<= 1.5 x floor", 1.5)
    printf "parts per alert: Ampelora %.2f ms, %.1f switches less the floor %.2f ms, %.1f switches;\n",
      oc / 1e6 / alerts, os / alerts, fc / 1e6 / alerts, fs / alerts
    printf "  dunst %.2f ms, %.1f switches; notify-send %.2f ms, %.1f; paplay %.2f ms, %.1f;\n",
      dc / 1e6 / alerts, ds / alerts, n[1] / alerts, n[2] / alerts, p[1] / alerts, p[2] / alerts
    printf "  peak memory of dunst %.2f MiB\n", dm / 1024
  }
  function row(name, ours, other, goal, limit,   ratio, shown, ok) {
    ratio = other > 0 ? ours / other : 0
    shown = other > 0 ? sprintf("%.2f", ratio) : "-"
    ok = other > 0 && ratio <= limit
    printf "%-26s %10.2f %10.2f %7s  %-16s %s\n", name, ours, other, shown, goal, ok ? "pass" : "FAIL"
  }'
}

echo "Ampelora: $program"
echo "floor:    $floor"
echo "sound:    $sound_output"
echo "desktop:  openbox, ${compositor:-no compositing manager}"
for scenario in "${scenarios[@]}"; do
  if [ "$scenario" = peer ]; then measure_peer; else measure "$scenario"; fi
done
