#!/usr/bin/env bash
# How soon the desktop host is gone after SIGTERM: runs `tesserium --window` in a virtual X
# server (Xvfb, no window manager) ROUNDS times (default 10), lets the show run for 3 s,
# sends SIGTERM and measures the time until the process has ended (its exit chain run,
# exit code 128 + 15). Reports the median and the slowest round. Target: every round
# within a second.
#
# usage: bench/sigterm_exit.sh [BUILD_DIR]   (default: build; needs bin/tesserium and
#        bin/tesserium.lib there, and Xvfb). Exits 1 when a run fails, 2 when a round misses
#        the target.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
rounds=${ROUNDS:-10}
target_ms=1000
for need in "$build/bin/tesserium" "$build/bin/tesserium.lib"; do
    [[ -f "$need" ]] || { echo "sigterm_exit: missing $need" >&2; exit 1; }
done

bench_work

mkdir "$work/show"
cp "$build/bin/tesserium" "$build/bin/tesserium.lib" "$work/show/"

bench_xvfb sigterm_exit 1280x1024x24
export DISPLAY=$x_display
unset WAYLAND_DISPLAY

now_ms() { date +%s%3N; }
times=()
for round in $(seq "$rounds"); do
    (cd "$work/show" && exec ./tesserium --window --time 12:00:00.00 > /dev/null 2> "$work/err") &
    pid=$!
    sleep 3
    if ! kill -0 "$pid" 2> /dev/null; then
        echo "sigterm_exit: the show ended early: $(cat "$work/err")" >&2
        exit 1
    fi
    sent=$(now_ms)
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    ms=$(($(now_ms) - sent))
    if [[ $status != $((128 + 15)) ]]; then
        echo "sigterm_exit: round $round ended with exit code $status, not 143" >&2
        exit 1
    fi
    printf '  round %2d  %4d ms\n' "$round" "$ms"
    times+=("$ms")
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }' <<< "$sorted")
slowest=$(tail -n 1 <<< "$sorted")
printf 'SIGTERM to the end of the process: median %s ms, slowest %s ms of %d rounds\n' "$median" "$slowest" "$rounds"
if ((slowest < target_ms)); then
    printf 'ok      every round within %d ms\n' "$target_ms"
else
    printf 'MISSED  the slowest round took %s ms, the target is under %d ms\n' "$slowest" "$target_ms"
    exit 2
fi
