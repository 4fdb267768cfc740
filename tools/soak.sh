#!/usr/bin/env bash
# The long-session soak: what a player who leaves the game open meets.
#   menu      the main menu in a window, left alone
#   results   a level won by the bot in a window, then its results screen left alone
#   tour      --autoplay-all headless, tour after tour on one save folder
# The two windowed runs log their heap every 5 s (GLASSRANGE_HEAP_LOG: the bytes allocated and
# not freed, and the room the allocator holds for them) while the script samples the process's
# resident memory; each measure's slope after the first minute is reported in MB a minute. The
# heap's live bytes must grow less than 0.02 MB a minute. The others say where any other growth
# lies: "held" is the allocator's room (growing over flat live bytes: fragmentation), "anon"
# everything the process wrote, the GL driver's buffers included (growing over a flat held heap:
# the driver). After each tour the saved keys are read back (the run's --dump-state) and
# none may be lower than after the tour before.
#
#   tools/soak.sh                       10 minutes each window, 15 of tours (all at once: about 15)
#   tools/soak.sh --minutes 2 --tour-minutes 3   shorter, while developing
#
# Not part of ./test.sh: it runs for a quarter of an hour. It needs a build (build/glassrange)
# and a display (it starts its own Xvfb when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES=10
TOUR_MINUTES=15
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) MINUTES=$2; shift 2 ;;
    --tour-minutes) TOUR_MINUTES=$2; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
BIN=${GLASSRANGE_BIN:-build/glassrange}
[ -x "$BIN" ] || { echo "soak: no $BIN (build first: cmake --build build)" >&2; exit 2; }
OUT=$(mktemp -d /tmp/glassrange-soak-XXXXXX)
source tools/xvfb.sh
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb 130 160
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
# The promotion feed points at a closed local port: no run waits on a name lookup.
export GLASSRANGE_FEED_URL=${GLASSRANGE_FEED_URL:-http://127.0.0.1:1/feed.xml}
echo "soak: $MINUTES minutes of each window, $TOUR_MINUTES of tours; files in $OUT"

# window NAME ARGS...: runs the game in a window for MINUTES and samples its memory.
window() {
  local name=$1; shift
  mkdir -p "$OUT/$name"
  GLASSRANGE_HEAP_LOG="$OUT/$name.heap" "$BIN" --windowed 1280x720 --data-dir "$OUT/$name" --seconds $((MINUTES * 60 + 10)) "$@" \
    >"$OUT/$name.out" 2>&1 &
  local pid=$! start
  start=$(date +%s)
  : >"$OUT/$name.mem"
  while kill -0 "$pid" 2>/dev/null && [ $(($(date +%s) - start)) -lt $((MINUTES * 60)) ]; do
    sleep 5
    [ -r "/proc/$pid/status" ] || break
    echo "$(($(date +%s) - start)) $(awk '/^RssAnon:/{print $2}' "/proc/$pid/status") \
$(awk '/\[heap\]/{f=1} f&&/^Rss:/{print $2; exit}' "/proc/$pid/smaps")" >>"$OUT/$name.mem"
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# tours: --autoplay-all headless, one tour after another on one save folder.
tours() {
  mkdir -p "$OUT/tour"
  local start n=0
  start=$(date +%s)
  while [ $(($(date +%s) - start)) -lt $((TOUR_MINUTES * 60)) ]; do
    n=$((n + 1))
    if ! "$BIN" --headless --autoplay-all --seed "$n" --data-dir "$OUT/tour" --dump-state >"$OUT/tour-$n.out" 2>"$OUT/tour-$n.log"; then
      echo "tour $n failed (exit code $?): $(grep -E 'stuck|\[error\]' "$OUT/tour-$n.out" "$OUT/tour-$n.log" | head -3)" >"$OUT/tour.fail"
      return
    fi
  done
  echo "$n" >"$OUT/tour.count"
}

window menu --scene MainMenu & PIDS+=($!)
window results --scene ForestLevel1 --autoplay & PIDS+=($!)
tours & PIDS+=($!)
wait

python3 - "$OUT" "$MINUTES" <<'EOF'
import json, os, re, sys
out, minutes = sys.argv[1], float(sys.argv[2])
ok = True

def slope(points):
    n = len(points)
    if n < 3: return float("nan")
    mx = sum(p[0] for p in points) / n
    my = sum(p[1] for p in points) / n
    sxx = sum((p[0] - mx) ** 2 for p in points)
    return sum((p[0] - mx) * (p[1] - my) for p in points) / sxx if sxx else float("nan")

def rows_of(path, columns):
    rows = []
    if os.path.exists(path):
        for line in open(path):
            parts = line.split()
            if len(parts) == columns: rows.append([float(v) for v in parts])
    return rows

for name in ("menu", "results"):
    mem = rows_of(os.path.join(out, name + ".mem"), 3)      # seconds, RssAnon kB, [heap] kB
    heap = rows_of(os.path.join(out, name + ".heap"), 3)    # seconds, live bytes, held bytes
    per_min = lambda rows, col, unit: slope([(r[0], r[col]) for r in rows if r[0] >= 60]) * 60 / unit
    live, held = per_min(heap, 1, 1 << 20), per_min(heap, 2, 1 << 20)
    anon = per_min(mem, 1, 1024)
    good = live < 0.02
    ok = ok and good
    span = heap[-1][0] / 60 if heap else 0
    first = heap[0][1] / (1 << 20) if heap else 0
    last = heap[-1][1] / (1 << 20) if heap else 0
    print(f"soak {name}: {span:.1f} min in a window; after the first minute the heap's live bytes "
          f"{live:+.4f} MB/min ({first:.1f} -> {last:.1f} MB), its held room {held:+.4f} MB/min, the "
          f"process's anonymous memory {anon:+.4f} MB/min: {'under' if good else 'OVER'} 0.02 MB/min")

fail = os.path.join(out, "tour.fail")
if os.path.exists(fail):
    ok = False
    print("soak tour: " + open(fail).read().strip())
else:
    count = int(open(os.path.join(out, "tour.count")).read())
    before, drops, levels = None, [], 0
    for i in range(1, count + 1):
        text = open(os.path.join(out, f"tour-{i}.out")).read()
        levels += len(re.findall(r"^\[autoplay\] \S+ level \d+/\d+ \S+ won", text, re.M))
        prefs = json.loads(text[text.rfind("\n{\n") + 1:])["prefs"]
        if before:
            for k, v in before.items():
                if isinstance(v, (int, float)) and isinstance(prefs.get(k, 0), (int, float)) and prefs.get(k, 0) < v:
                    drops.append(f"tour {i}: {k} {v} -> {prefs.get(k)}")
        before = prefs
    ok = ok and not drops
    print(f"soak tour: {count} tours of the whole game on one save folder, {levels} levels won; "
          + ("nothing saved went down" if not drops else "saved values went down: " + "; ".join(drops[:5])))
sys.exit(0 if ok else 1)
EOF
