#!/usr/bin/env bash
# Installs what is missing, builds everything (modules, tests, tools, benchmarks) and runs all
# tests under a virtual X display. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 900

# The engine host's threads under ThreadSanitizer: a separate build of the stress test alone.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=thread -DQM_BUILD_BENCH=OFF
cmake --build build-tsan --target vessarin_engine_stress
TSAN_OPTIONS="halt_on_error=1" build-tsan/tests/vessarin/dsp/vessarin_engine_stress 20
