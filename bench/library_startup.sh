#!/usr/bin/env bash
# Start-up of the real program with the largest library: 300 unnamed objects of 10,922
# points (19.7 MB), headless, no start-up pause and no intro, ended after its first frame.
# Prints the CPU time (user + system) of whole runs, the median of RUNS, beside the same
# with a library of three small objects, with and without the XMS driver. The target: the
# largest library costs under 100 ms to the first frame.
#
# usage: bench/library_startup.sh [BUILD_DIR] [RUNS]   (BUILD_DIR default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-11}
bin=$build/bin
[[ -x $bin/tesserium && -x $bin/tesserium-lib ]] || { echo "build first: $bin/tesserium, $bin/tesserium-lib"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/large" "$work/small"
for dir in large small; do
    cp "$bin/tesserium" "$work/$dir/tesserium"
    printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/$dir/tesserium.ini"
done
items=()
for ((i = 0; i < 300; i++)); do items+=(shape:sunflower); done
"$bin/tesserium-lib" build "$work/large/tesserium.lib" "${items[@]}" > /dev/null
"$bin/tesserium-lib" build "$work/small/tesserium.lib" shape:cube --points 100 shape:sphere --points 100 \
    shape:torus --points 100 > /dev/null

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# One run's CPU time, user and system, in milliseconds.
run_ms() {
    local dir=$1; shift
    (cd "$dir" && TIMEFORMAT='%3U %3S' && { time ./tesserium --headless --time 12:00:00.00 --frames 1 "$@" > /dev/null; } 2>&1) |
        awk '{printf "%.1f\n", ($1 + $2) * 1000}'
}

printf '%-34s %10s\n' "library, machine" "CPU ms"
for dir in large small; do
    for xms in "" "--no-xms"; do
        if [[ $dir == large ]]; then label="300 x 10922 points"; else label="3 x 100 points"; fi
        label+="${xms:+, $xms}"
        values=$(for ((r = 0; r < runs; r++)); do run_ms "$work/$dir" --xms-kb 65535 $xms; done | median)
        printf '%-34s %10s\n' "$label" "$values"
    done
done
