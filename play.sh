#!/usr/bin/env bash
# Sets up, builds and starts the game. Flags go to the game: ./play.sh --help
#   ./play.sh --web [PORT]   builds the web version and serves it on 127.0.0.1 (8080 by default;
#                            0 takes any free port); open the address it prints in a browser
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  bash tools/setup.sh --web
  bash tools/web/build.sh
  exec python3 tools/web/serve.py build-web/game "${2:-${GLASSRANGE_WEB_PORT:-8080}}"
fi
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target glassrange
exec build/glassrange "$@"
