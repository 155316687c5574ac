#!/usr/bin/env bash
# CPU of the game in a real window against Frozen Bubble, a 2D game of the
# same kind, under one virtual X server: the main screen against its menu,
# a level against one of its levels, each left alone for the same time.
# Level 1 on a first visit shows the aiming tutorial, whose hand keeps
# moving; level 2 is a level where nothing moves until the player shoots.
# The main screen is measured twice: on a first visit (its tutorial) and for
# a returning player (first upgrade bought, levels 1-20 done), who sees the
# screen itself.
# Prints each one's share of a core and the ratio; the goal is <= 1.5.
#
#   bench/window-cpu.sh [path/to/morvessa] [seconds]   (default build/morvessa, 20)
#
# Needs Xvfb; installs Debian's frozen-bubble (measuring only) when missing.
set -euo pipefail

GAME=${1:-build/morvessa}
SECONDS_EACH=${2:-20}
WARMUP=8  # loading and the opening animations (a level's goal panel) are not what we measure
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=bench/xvfb-peer.sh
source "$here/xvfb-peer.sh"
start_xvfb_with_peer

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Percent of one core that the command used over SECONDS_EACH, after the
# warm-up; the X server's share over the same time follows it.
measure() {
    local pid t0 x0 t1 x1
    DISPLAY=$display SDL_AUDIODRIVER=dummy "$@" >"$work/out.log" 2>&1 &
    pid=$!
    sleep "$WARMUP"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "did not stay up: $*" >&2
        cat "$work/out.log" >&2
        exit 1
    fi
    t0=$(cpu_ticks "$pid")
    x0=$(cpu_ticks "$xvfb")
    sleep "$SECONDS_EACH"
    t1=$(cpu_ticks "$pid")
    x1=$(cpu_ticks "$xvfb")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$t0" -v b="$t1" -v xa="$x0" -v xb="$x1" -v t="$ticks" -v s="$SECONDS_EACH" \
        'BEGIN { printf "%.2f %.2f\n", 100 * (b - a) / t / s, 100 * (xb - xa) / t / s }'
}

report() {
    local what=$1 ours=$2 theirs=$3
    read -r o ox <<<"$ours"
    read -r f fx <<<"$theirs"
    awk -v w="$what" -v o="$o" -v f="$f" -v ox="$ox" -v fx="$fx" 'BEGIN {
        r = f > 0 ? o / f : 0
        printf "%-12s morvessa %6.2f%%  frozen-bubble %6.2f%%  ratio %5.2f (goal <= 1.5)  [X server %.2f%% / %.2f%%]\n",
               w, o, f, r, ox, fx }'
}

# A returning player's record: a fresh one (a short level played makes it),
# exported, given the first upgrade and levels 1-20, imported into a folder
# of its own.
returning=$(mktemp -d -p "$work")
fresh=$(mktemp -d -p "$work")
"$GAME" sim --level 1 --seed 1 --data-dir "$fresh" >/dev/null
"$GAME" --data-dir "$fresh" save export >"$work/fresh.json"
python3 - "$work/fresh.json" "$work/returning.json" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
for level in record["levels"]:
    done = level["id"] <= 20
    level["isComplete"] = level["cp"] = done
    level["isAvailable"] = level["av"] = level["id"] <= 21
    level["cp"], level["av"] = int(level["cp"]), int(level["av"])
for hability in record["habilities"]:
    if hability["id"] == "BOUNCE":
        hability["level"] = max(1, hability["level"])
json.dump(record, open(sys.argv[2], "w"))
PY
"$GAME" --data-dir "$returning" save import "$work/returning.json" >/dev/null

data=$(mktemp -d -p "$work")
main=$(measure "$GAME" --scene main --data-dir "$data" --seed 1)
back=$(measure "$GAME" --scene main --data-dir "$returning" --seed 1)
menu=$(measure "$FB" --no-fullscreen)
level=$(measure "$GAME" --scene player1 --level 1 --data-dir "$data" --seed 1)
play=$(measure "$FB" --no-fullscreen --level 1 --no-time-limit)
still=$(measure "$GAME" --scene player1 --level 2 --data-dir "$data" --seed 1)

echo "CPU of one core over ${SECONDS_EACH} s each, left alone, same X server"
report "main screen" "$main" "$menu"
report "main, back" "$back" "$menu"
report "level" "$level" "$play"
report "still level" "$still" "$play"
