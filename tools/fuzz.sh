#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang and runs each for the given time.
#
# usage: tools/fuzz.sh [seconds]      (60 seconds per fuzzer by default)
#
# Builds into build-fuzz/ of the source tree, or AMPELORA_FUZZ_BUILD when set. Each fuzzer starts
# from its seeds in fuzz/corpus/ and keeps what it learns in <build>/fuzz-corpus/. Prints one line
# per fuzzer; on a crash, a leak or a hang it prints the fuzzer's report, keeps the input that
# caused it in <build>/fuzz-logs/ and exits non-zero.
set -euo pipefail

seconds=${1:-60}
case $seconds in
  '' | *[!0-9]*) echo "usage: $0 [seconds]" >&2; exit 2 ;;
esac

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${AMPELORA_FUZZ_BUILD:-$source_dir/build-fuzz}
logs=$build_dir/fuzz-logs
mkdir -p "$logs"

compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
# CMake drops the other options when the compiler of a build folder changes: start that one anew.
cache=$build_dir/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$compiler" "$cache"; then
  rm -rf "$cache" "$build_dir/CMakeFiles"
fi

# Shows a step's log only when the step fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: failed: $* (log: $log)" >&2
    exit 1
  fi
}

quietly "$logs/configure.log" cmake -S "$source_dir" -B "$build_dir" \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DAMPELORA_FUZZ=ON -DBUILD_TESTING=OFF
quietly "$logs/build.log" cmake --build "$build_dir" --target ampelora_fuzzers -j"$(nproc)"

status=0
for name in settingsfile versionblock httpreply languagefiles chargehistory statusreport \
  criticallevelmemory powersupplies uevent mpegframes; do
  corpus=$build_dir/fuzz-corpus/$name
  mkdir -p "$corpus"
  log=$logs/$name.log
  # A single input that takes 10 s counts as a hang.
  if "$build_dir/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$logs/$name-" "$corpus" "$source_dir/fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $name: ${runs:-?} runs in $seconds s, nothing found"
  else
    tail -n 60 "$log" >&2
    echo "fuzz: $name: FAILED; the input that caused it is in $logs/$name-*, the whole log in $log" >&2
    status=1
  fi
done
exit $status
