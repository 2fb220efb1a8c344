#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $AMPELORA_SANITIZE_BUILD_DIR), and runs the unit tests there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AMPELORA_SANITIZE_BUILD_DIR:-$root/build-sanitize}
"$root/scripts/install-deps.sh"
# Unoptimised: with the sanitizers, optimising makes the compiler take about three times as long,
# and the tests gain nothing from it. Line tables are all a sanitizer's report needs.
# Only the unit tests and what they need: the end-to-end tests' drivers and the benchmarks are
# not run here.
AMPELORA_BUILD_DIR=$build AMPELORA_BUILD_TARGET=ampelora_unit_tests "$root/scripts/build.sh" \
  -DAMPELORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1
cd "$build"
# Any finding fails the test that made it.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
# Hundreds of plays through the desktop's sound player take minutes under the sanitizers; the
# normal build runs those tests.
export GTEST_FILTER=${GTEST_FILTER:--SimpleSoundPlayerTest.FilesItCannotReadLeaveNoDescriptorOpen:SimpleSoundPlayerTest.PlayersEndSafelyWhileTheirSoundsPlay}
ctest --output-on-failure -j"$(nproc)" --label-exclude e2e "$@"
