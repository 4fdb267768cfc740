#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, whole-level, rendered frames under Xvfb).
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   also a build with AddressSanitizer and UBSan in build-asan/, tests run there too
#   ./test.sh --bench      also runs the benchmarks and prints their medians
set -euo pipefail
cd "$(dirname "$0")"
SANITIZE=0
BENCH=0
for a in "$@"; do
  case "$a" in
    --sanitize) SANITIZE=1 ;;
    --bench) BENCH=1 ;;
    *) echo "unknown option: $a" >&2; exit 2 ;;
  esac
done
bash tools/setup.sh
JOBS=${GLASSRANGE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# A virtual display for the rendered tests, unless one is already there.
XVFB_PID=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      break
    fi
  done
  sleep 1
fi
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap cleanup EXIT
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
  (cd "$dir" && ctest --output-on-failure -j "$JOBS" --timeout 600)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$SANITIZE" = 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLASSRANGE_SANITIZE=ON -DGLASSRANGE_BENCHMARKS=OFF >/dev/null
  cmake --build build-asan -j "$JOBS"
  # The software GL driver and the system libraries under it keep a few allocations to the end
  # of the process, which LeakSanitizer would report: the tests that draw run with leak checks
  # off, everything else with them on.
  GL_TESTS='RenderTest|Rendered|LevelRendered|HouseAdPixels'
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
  (cd build-asan && ctest --output-on-failure -j "$JOBS" --timeout 900 -E "$GL_TESTS")
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$JOBS" --timeout 900 -R "$GL_TESTS")
fi
if [ "$BENCH" = 1 ] && [ -x build/gr_bench ]; then
  build/gr_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
