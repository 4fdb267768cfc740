#!/usr/bin/env bash
# The browser's figures, as medians (not a test: they depend on the machine): builds the web
# version and its bare loop page, then prints the download's size, the time to the first frame
# and to an interactive menu, and the game's frame time against the bare loop's, upright and
# sideways, with the quality step it settled on (tools/web/tests/browser_test.js measure).
#   GLASSRANGE_MEASURE_ROUNDS   runs per figure (5)
#   GLASSRANGE_MEASURE_ONLY     "start" or "frames": that part alone
# Run it with the machine as quiet as it gets: other work on the cores moves every figure.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/web/build.sh
source tools/web/emenv.sh
cmake --build build-web/game --target glassrange_bare -j "${GLASSRANGE_JOBS:-$(nproc 2>/dev/null || echo 2)}"
GLASSRANGE_WEB_DIR="$PWD/build-web/game" node tools/web/tests/browser_test.js measure
