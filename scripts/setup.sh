#!/usr/bin/env bash
# Installs what is missing and builds every shipped module (Release) into build/VST3.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target qm_all_modules

echo
echo "Modules built in $(pwd)/build/VST3:"
if [ -d build/VST3 ]; then
    find build/VST3 -maxdepth 1 -name '*.vst3' -printf '  %f\n' | sort
fi
echo
echo "To install them for your DAW:  mkdir -p ~/.vst3 && cp -r build/VST3/*.vst3 ~/.vst3/"
