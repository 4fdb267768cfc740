#!/usr/bin/env bash
# Sets up, builds and starts the game. Flags go to the game: ./play.sh --help
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target glassrange
exec build/glassrange "$@"
