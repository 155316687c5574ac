#!/usr/bin/env bash
# The engine's speed goals, measured and printed in one run:
#   - a level-8 sim, process start included, against real time (>= 150x);
#   - a physics step with 400 awake balls against bare Box2D (<= 1.1x);
#   - 200 of 800 colliders leaving the world against bare Box2D (<= 2x);
#     both timed in turns with the same pile straight in Box2D, which goes
#     through the very same states (bench/PhysicsBench.cpp);
#   - the four-sweep aim line over 150 balls (<= 10 us);
#   - the main-thread part of a save: encoding and handing to the writer (<= 0.25 ms).
# With --window it also runs, under Xvfb, the first frame against Frozen
# Bubble's (no later) and bench/window-cpu.sh (about 2 minutes).
#
#   bench/goals.sh [build-dir] [--window]
set -euo pipefail

BUILD=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
game=$BUILD/morvessa
bench=$BUILD/morvessa_bench
[[ -x $game && -x $bench ]] || { echo "build first: $game and $bench" >&2; exit 2; }

# --- the sim: median of 7 whole runs ---------------------------------------------
walls=()
for _ in 1 2 3 4 5 6 7; do
    start=$(date +%s%N)
    out=$("$game" sim --level 8 --seed 1)
    end=$(date +%s%N)
    walls+=($(((end - start) / 1000)))
done
game_seconds=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["game_seconds"])' "$out")
median_us=$(printf '%s\n' "${walls[@]}" | sort -n | sed -n 4p)

# --- the physics pairs and a save ----------------------------------------------------
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$bench" --benchmark_filter='StepAwake|RemoveColliders|AimLine4/150|SaveMainThread' --benchmark_repetitions=3 --benchmark_min_time=0.1 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$json" 2>/dev/null

python3 - "$json" "$game_seconds" "$median_us" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
game_seconds, wall_us = float(sys.argv[2]), float(sys.argv[3])
unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
median, ratio = {}, {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median":
        name = b["run_name"].split("/iterations:")[0]
        median[name] = b["real_time"] * unit[b["time_unit"]]
        if "ratio" in b:
            ratio[name] = b["ratio"]

def row(what, value, goal, ok):
    print(f"{what:<44} {value:<22} goal {goal:<10} {'met' if ok else 'NOT MET'}")

speed = game_seconds / (wall_us * 1e-6)
row("level-8 sim, process start included", f"{speed:.0f}x real time", ">= 150x", speed >= 150)
step = ratio["BM_StepAwake/400"]
row("step, 400 awake balls / bare Box2D", f"{step:.2f}", "<= 1.1", step <= 1.1)
removal = ratio["BM_RemoveColliders"]
row("removing 200 of 800 colliders / bare Box2D", f"{removal:.2f}", "<= 2", removal <= 2)
aim = median["BM_AimLine4/150/manual_time"] * 1e6
row("4-segment aim line, 150 balls", f"{aim:.1f} us", "<= 10 us", aim <= 10)
save = median["BM_SaveMainThread/manual_time"] * 1e3
row("a save's main-thread part", f"{save:.3f} ms", "<= 0.25 ms", save <= 0.25)
EOF

if [[ ${2:-} == --window ]]; then
    "$here/first-frame.sh" "$game"
    "$here/window-cpu.sh" "$game"
fi
