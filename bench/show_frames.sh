#!/usr/bin/env bash
# The whole show's cost with the largest objects (10,922 points, unnamed, and 10,921, named):
#  1. unthrottled on the virtual clock: milliseconds of CPU per frame and peak memory;
#  2. on the real clock at 30 frames per second: CPU per wall-clock second and wake-ups.
# With OLD_BUILD_DIR, the first is measured for both programs in turn, ROUNDS times
# (default 5), on the same library and start time, and the new one's median against the
# old one's is the figure (target at most 0.7).
# Usage: bench/show_frames.sh [BUILD_DIR] [OLD_BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
old=${2:-}
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# prepare DIR BUILD: the program in DIR with the library of large objects and a quick INI.
prepare() {
    mkdir -p "$1"
    cp "$2/bin/tesserium" "$1/"
    "$2/bin/tesserium-lib" build "$1/tesserium.lib" \
        shape:sunflower --points 10922 --name "" \
        shape:sphere --points 10921 --name "Sphere" \
        shape:torus --points 10921 --name "Torus" \
        shape:globe --points 10921 --name "Globe" >/dev/null
    printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$1/tesserium.ini"
}
prepare "$work/new" "$build"
[[ -z $old ]] || prepare "$work/old" "$old"

# measure DIR ARGS...: prints wall seconds, user+sys seconds, peak KB, voluntary switches.
measure() {
    local dir=$1
    shift
    (cd "$dir" && python3 - ./tesserium "$@" <<'PY'
import os, sys, time
start = time.monotonic()
pid = os.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
_, status, usage = os.wait4(pid, 0)
wall = time.monotonic() - start
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit("the run failed")
print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f} {usage.ru_maxrss} {usage.ru_nvcsw}")
PY
    )
}

frames=3000
headless=(--headless --time 21:00:00.00 --frames "$frames")
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
if [[ -z $old ]]; then
    read -r wall cpu peak _ < <(measure "$work/new" "${headless[@]}")
    echo "virtual clock, $frames frames: $(python3 -c "print(f'{$cpu * 1000 / $frames:.3f}')") ms of CPU a frame, peak memory $((peak / 1024)) MB (target < 40)"
else
    : > "$work/new.ms"
    : > "$work/old.ms"
    for round in $(seq "$rounds"); do
        for which in old new; do
            read -r wall cpu peak _ < <(measure "$work/$which" "${headless[@]}")
            python3 -c "print(f'{$cpu * 1000 / $frames:.4f}')" >> "$work/$which.ms"
        done
        echo "  round $round: old $(tail -n 1 "$work/old.ms") new $(tail -n 1 "$work/new.ms") ms of CPU a frame"
    done
    new_ms=$(median < "$work/new.ms")
    old_ms=$(median < "$work/old.ms")
    echo "virtual clock, $frames frames, median of $rounds: old $old_ms, new $new_ms ms of CPU a frame:" \
        "$(python3 -c "print(f'{$new_ms / $old_ms:.2f}')") of the old (target <= 0.7), peak memory $((peak / 1024)) MB (target < 40)"
fi

read -r wall cpu peak switches < <(measure "$work/new" --headless --realtime --frames 300)
echo "real clock, 300 frames in ${wall} s: $(python3 -c "print(f'{$cpu / $wall * 100:.2f}')") % of one core (target < 2), $(python3 -c "print(f'{$switches / $wall:.1f}')") wake-ups a second (target about 30)"
