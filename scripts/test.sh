#!/usr/bin/env bash
# Installs what is missing, builds everything (modules, tests, tools, benchmarks) and runs all
# tests under a virtual X display, then the programs where threads meet under ThreadSanitizer.
# CI runs exactly this. Each stage prints its wall time. CMake takes a compiler launcher from the
# environment on a first configure (CMAKE_CXX_COMPILER_LAUNCHER=ccache), should a developer want one.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }

stage "dependencies"
bash scripts/deps.sh
stage "Release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
# The sanitizer build needs only the Release build's generated data, so it is built while the tests
# run (the test stage ends on the display-bound editor cases, one at a time, with cores to spare); it
# yields the processor to the tests. The generators are tools, not code under test: this build takes
# their data from the Release build instead of running them again.
stage "tests, with the ThreadSanitizer build beside them"
tsan_log="$PWD/build/tsan-build.log"
(
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=thread -DQM_BUILD_BENCH=OFF \
        -DQM_DATA_FROM="$PWD/build"
    nice -n 10 cmake --build build-tsan --target vessarin_engine_stress threads_tests
) > "$tsan_log" 2>&1 &
tsan_build=$!
trap 'kill "$tsan_build" 2>/dev/null || true' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 900
stage "ThreadSanitizer build (finishing)"
if ! wait "$tsan_build"; then
    echo "FAILED: the ThreadSanitizer build"
    cat "$tsan_log"
    exit 1
fi
trap - EXIT
tail -n 2 "$tsan_log"

# The engines' worker threads and cross-thread hand-overs under ThreadSanitizer: the reverb's
# engine host under load, and every registered engine beside its editor's reads, the meter
# hand-overs and the hum remover's cut link (threads_tests).
stage "ThreadSanitizer runs"
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/threads/tsan.supp"
# The stress test and four shards of the threads check side by side; any report fails the run.
runs=("build-tsan/tests/vessarin/dsp/vessarin_engine_stress 20")
shards=4
for ((i = 0; i < shards; ++i)); do
    runs+=("env GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i build-tsan/tests/threads/threads_tests")
done
pids=()
for i in "${!runs[@]}"; do
    ${runs[$i]} > "build-tsan/run-$i.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!runs[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "FAILED under ThreadSanitizer: ${runs[$i]}"
        cat "build-tsan/run-$i.log"
        failed=1
    fi
done
tail -n 3 build-tsan/run-*.log
[ "$failed" -eq 0 ]
stage "done"
