#!/usr/bin/env bash
# Builds the web version: its libraries (once, cached in build-web/deps) and the page in
# build-web/game (glassrange.html, .js, .wasm, .data and their .gz copies).
# Jobs: $GLASSRANGE_JOBS, else the core count.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/web/emenv.sh
JOBS=${GLASSRANGE_JOBS:-$(nproc 2>/dev/null || echo 2)}
DEPS=${GLASSRANGE_WEB_DEPS_DIR:-$PWD/build-web/deps}
bash tools/web/build_deps.sh "$DEPS"
emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLASSRANGE_WEB_DEPS="$DEPS/prefix" >/dev/null
cmake --build build-web/game -j "$JOBS"
