#!/usr/bin/env bash
# Sets up, builds and runs every test (unit, whole-level, rendered frames under Xvfb).
#   ./test.sh              the normal build in build/
#   ./test.sh --sanitize   also a build with AddressSanitizer and UBSan in build-asan/, tests run there too
#   ./test.sh --bench      also runs the benchmarks and prints their medians
#   ./test.sh --fuzz       fuzzes each target to 1,000,000 executions or ten times the usual time
#   ./test.sh --no-web     skips the web build and its browser tests (build-web/)
# Tests carry ctest labels: headless (the quick set: `cd build && ctest -L headless`), rendered
# (draws under a display), fuzz (the fuzz corpus) and web (the browser tests in build-web/game).
# With clang, every run also fuzzes the scene loader, the recorded-input reader and the command
# line from their seed corpus (build-fuzz/, about a minute on two cores); without clang the
# corpus runs as plain tests only (it always does, in the suite).
set -euo pipefail
cd "$(dirname "$0")"
SANITIZE=0
BENCH=0
FUZZ_SCALE=1
WEB=1
for a in "$@"; do
  case "$a" in
    --sanitize) SANITIZE=1 ;;
    --bench) BENCH=1 ;;
    --fuzz) FUZZ_SCALE=10 ;;
    --no-web) WEB=0 ;;
    *) echo "unknown option: $a" >&2; exit 2 ;;
  esac
done
if [ "$WEB" = 1 ]; then bash tools/setup.sh --web; else bash tools/setup.sh; fi
JOBS=${GLASSRANGE_JOBS:-$(nproc 2>/dev/null || echo 2)}

# A virtual display for the rendered tests, unless one is already there.
source tools/xvfb.sh
start_xvfb 90 120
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
  # off (the "rendered" label), everything else with them on.
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
  (cd build-asan && ctest --output-on-failure -j "$JOBS" --timeout 900 -LE rendered)
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j "$JOBS" --timeout 900 -L rendered)
fi
# Fuzzing: the scene target on one core, the two small ones one after the other on another.
# A crash, a hang (over 10 s on one input) or a sanitizer report fails the run; libFuzzer
# writes the input to build-fuzz/artifacts/, to be copied into fuzz/regressions/<target>/.
# The normal run fuzzes for a fixed time; --fuzz runs each target to 1,000,000 executions or ten
# times that time, whichever comes first. Either way a line per target gives the executions, the
# speed and the findings. Leaks are not looked for (the engine keeps its caches from one input to
# the next, which libFuzzer would take for a leak and run every input twice to check).
if command -v clang++ >/dev/null && [ -n "$(find /usr/lib/llvm-*/lib/clang -name 'libclang_rt.fuzzer-x86_64.a' 2>/dev/null | head -1)" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
    -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DGLASSRANGE_FUZZ=ON -DGLASSRANGE_BENCHMARKS=OFF >/dev/null
  cmake --build build-fuzz -j "$JOBS" --target fuzz_scene fuzz_replay fuzz_command_line
  mkdir -p build-fuzz/artifacts
  RUNS=()
  # The scene target takes whole level files and the menu scene (the largest, about 400 KB).
  SCENE_LEN=1048576
  if [ "$FUZZ_SCALE" != 1 ]; then RUNS=(-runs=1000000); fi
  fuzz() {  # target seconds max-length seed-folders...
    local t=$1 secs=$2 len=$3 seeds=() d; shift 3
    for d in "$@"; do [ -d "$d" ] && seeds+=("$d"); done
    mkdir -p "build-fuzz/corpus/$t"
    local before ok=1
    before=$(find build-fuzz/artifacts -name "$t-*" | wc -l)
    # Inputs that run faster are mutated more often (a whole level costs a hundred small ones).
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz_$t" -max_total_time="$secs" "${RUNS[@]}" -detect_leaks=0 -timeout=10 -rss_limit_mb=4096 \
      -entropic_scale_per_exec_time=1 \
      -max_len="$len" -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t-" \
      "build-fuzz/corpus/$t" "${seeds[@]}" > "build-fuzz/fuzz_$t.log" 2>&1 || ok=0
    local runs speed found
    runs=$(grep -E '^stat::number_of_executed_units' "build-fuzz/fuzz_$t.log" | awk '{print $2}')
    speed=$(grep -E '^stat::average_exec_per_sec' "build-fuzz/fuzz_$t.log" | awk '{print $2}')
    found=$(( $(find build-fuzz/artifacts -name "$t-*" | wc -l) - before ))
    [ "$ok" = 1 ] || [ "$found" -gt 0 ] || found=1
    echo "fuzz_$t: ${runs:-?} executions, ${speed:-?} a second (limit ${secs} s), ${found} findings"
    [ "$ok" = 1 ] || { echo "fuzz_$t found a problem:"; tail -40 "build-fuzz/fuzz_$t.log"; return 1; }
  }
  # Beside the whole scenes, small seeds written from them (each object and each template alone).
  python3 tools/fuzz_seeds.py build-fuzz/seeds/scene >/dev/null
  fuzz scene $((60 * FUZZ_SCALE)) "$SCENE_LEN" fuzz/corpus/scene fuzz/regressions/scene assets/scenes build-fuzz/seeds/scene & SCENE_PID=$!
  FUZZ_OK=1
  fuzz replay $((30 * FUZZ_SCALE)) 65536 fuzz/corpus/replay fuzz/regressions/replay || FUZZ_OK=0
  fuzz command_line $((30 * FUZZ_SCALE)) 65536 fuzz/corpus/command_line fuzz/regressions/command_line || FUZZ_OK=0
  wait "$SCENE_PID" || FUZZ_OK=0
  [ "$FUZZ_OK" = 1 ] || exit 1
else
  echo "clang with libFuzzer is missing: the fuzz corpus ran as plain tests only"
fi
# The web build (its libraries from Debian's source packages, once per build tree) and its
# browser tests in headless Chromium.
if [ "$WEB" = 1 ]; then
  WEB_START=$(date +%s)
  bash tools/web/build.sh
  echo "The web build took $(( $(date +%s) - WEB_START )) s"
  (cd build-web/game && ctest --output-on-failure -j "$JOBS" --timeout 600 -L web)
fi
if [ "$BENCH" = 1 ] && [ -x build/gr_bench ]; then
  build/gr_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
fi
