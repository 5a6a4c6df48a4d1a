#!/usr/bin/env bash
# Installs what is missing, builds everything (modules, tests, tools, benchmarks) and runs all
# tests under a virtual X display, then the programs where threads meet under ThreadSanitizer.
# CI runs exactly this. Each stage prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage() { echo "== $1 (at $((SECONDS - started)) s)"; }

stage "dependencies"
bash scripts/deps.sh
stage "Release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
stage "tests"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 900

# The engines' worker threads and cross-thread hand-overs under ThreadSanitizer: the reverb's
# engine host under load, and every registered engine beside its editor's reads, the meter
# hand-overs and the hum remover's cut link (threads_tests). The generators are tools, not code
# under test: this build takes their data from the Release build instead of running them again.
stage "ThreadSanitizer build"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=thread -DQM_BUILD_BENCH=OFF \
    -DQM_DATA_FROM="$PWD/build"
cmake --build build-tsan --target vessarin_engine_stress threads_tests
stage "ThreadSanitizer runs"
export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/threads/tsan.supp"
build-tsan/tests/vessarin/dsp/vessarin_engine_stress 20
xvfb-run -a -s "-screen 0 1920x1080x24" build-tsan/tests/threads/threads_tests
stage "done"
