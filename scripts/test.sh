#!/usr/bin/env bash
# Builds and runs every test: the normal build with all tests, the console-only build (preset cli)
# with its tests, the unit tests under address and undefined-behaviour sanitizers (in shards), the
# threaded tests under ThreadSanitizer, and a short run of each fuzz target. Fails on the first
# failure.
#   VELMORA_QUICK=1   only the normal build and its tests
#   VELMORA_FUZZ_SECONDS=N   seconds per fuzz target (default 20)
#   VELMORA_WITH_SOFFICE=0   do not install LibreOffice (about 270 MB); the test that opens the
#                            CSV file in a spreadsheet then says it was skipped
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

if [ "${VELMORA_WITH_SOFFICE:-1}" = 1 ]; then
    bash scripts/install-deps.sh libreoffice-calc-nogui
else
    bash scripts/install-deps.sh
fi

stage() { printf '\n==== %s (at %d s) ====\n' "$*" "$SECONDS"; }

# Runs a test program as $jobs shards side by side, one process each: a sanitized test program
# takes about a second to start, which once per test (as ctest runs them) costs more than the
# tests. A shard that fails prints its output.
run_sharded() {
    local program=$1 logs i failed=0
    shift
    logs=$(mktemp -d)
    local pids=()
    for ((i = 0; i < jobs; i++)); do
        GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i timeout 1800 "$program" --gtest_brief=1 "$@" \
            >"$logs/$i" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed=1
            printf -- '---- shard %d of %s failed:\n' "$i" "$program"
            cat "$logs/$i"
        fi
    done
    grep -h '^\[  PASSED  \]' "$logs"/* | awk '{n += $4} END {print n + 0 " tests passed in all shards"}'
    rm -rf "$logs"
    return "$failed"
}

stage "build (gcc, warnings as errors)"
cmake --preset default >/dev/null
cmake --build build -j "$jobs"

stage "tests"
export QT_QPA_PLATFORM=offscreen
# The unit tests run in shards, as the sanitized ones below do: one process per test would spend
# most of its time starting the test program.
run_sharded ./build/tests/unit_tests
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -LE unit

[ "${VELMORA_QUICK:-0}" = 1 ] && exit 0

# Built once from nothing, so that the build without Qt cannot rot. The unit tests are the same
# program as above and ran there; the console's own tests run against this build.
stage "console build without Qt (preset cli, clean folder) and its tests"
rm -rf build-cli
cmake --preset cli >/dev/null
cmake --build build-cli -j "$jobs" --target velmora-cli velmora_cli_man cli_tests e2e_tests \
    fake_engine read_input
ctest --test-dir build-cli --output-on-failure -j "$jobs" --timeout 300 -LE unit \
    -E '^unit_tests_NOT_BUILT$'

# Every layer as a shared library that may leave no symbol undefined: the linker shows that no
# layer needs one above it. Unoptimised and without debug information, so it takes little time.
stage "the layers as shared libraries (preset layers)"
cmake --preset layers >/dev/null
cmake --build build-layers -j "$jobs" --target velmora_text velmora_platform velmora_engine \
    velmora_io velmora_run velmora_shell velmora-cli

stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (clang)"
cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs" --target unit_tests cli_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_sharded ./build-asan/tests/unit_tests
ctest --test-dir build-asan --output-on-failure -j "$jobs" -L cli --timeout 600
unset ASAN_OPTIONS UBSAN_OPTIONS

stage "threaded tests under ThreadSanitizer (clang)"
cmake --preset tsan >/dev/null
cmake --build build-tsan -j "$jobs" --target unit_tests
# Test suites that run several threads are named *ThreadTest.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ./build-tsan/tests/unit_tests --gtest_filter='*ThreadTest*' --gtest_brief=1

if [ -f tests/fuzz/CMakeLists.txt ]; then
    stage "fuzz targets (libFuzzer, ${VELMORA_FUZZ_SECONDS:-20} s each)"
    bash scripts/fuzz.sh "${VELMORA_FUZZ_SECONDS:-20}"
fi
echo "all tests passed in $SECONDS s"
