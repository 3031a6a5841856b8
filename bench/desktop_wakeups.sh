#!/usr/bin/env bash
# Wake-ups of the desktop show: the context switches of all the process's threads per
# second, in a 640x480 window of a virtual X server (Xvfb), counted over SECONDS (default
# 5) after a warm-up of 3 s:
#
#   showing   the show at 30 frames a second, 10,922-point objects
#   waiting   a wait for a key: the setup dialog's first question (--setup, in its
#             window of the default size)
#
# Targets: at most 32 a second while showing and at most 1 while waiting.
#
# usage: bench/desktop_wakeups.sh [BUILD_DIR] [OLD_BUILD_DIR]   (default: build; needs
#        bin/tesserium and bin/tesserium-lib there and Xvfb). With OLD_BUILD_DIR the same
#        runs of that build's program follow, for a comparison. Exits 1 when a run fails,
#        2 when a target is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
old=${2:+$(realpath "$2")}
seconds=${SECONDS_PER_RUN:-5}

bench_work

bench_xvfb desktop_wakeups 1280x1024x24
export DISPLAY=$x_display
unset WAYLAND_DISPLAY

# Context switches of every thread of a process so far.
switches() {
    cat /proc/"$1"/task/*/status 2> /dev/null |
        awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# measure DIR LABEL ARGS...: prints the wake-ups a second of one run.
measure() {
    local dir=$1 label=$2
    shift 2
    (cd "$dir" && exec ./tesserium --time 12:00:00.00 "$@" > /dev/null 2>&1) &
    local pid=$!
    pids+=("$pid")
    sleep 3
    kill -0 "$pid" 2> /dev/null || { echo "desktop_wakeups: the $label run ended early" >&2; exit 1; }
    local s0 s1
    s0=$(switches "$pid")
    sleep "$seconds"
    s1=$(switches "$pid")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    awk -v n=$((s1 - s0)) -v s="$seconds" 'BEGIN { printf "%.1f", n / s }'
}

# prepare DIR BUILD: the show's folder, with a library of 10,922-point objects.
prepare() {
    mkdir -p "$1"
    cp "$2/bin/tesserium" "$1/"
    "$2/bin/tesserium-lib" build "$1/tesserium.lib" shape:sunflower --points 10922 \
        shape:sphere --name "" --points 10922 shape:torus --name "" --points 10922 > /dev/null 2>&1
    printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$1/tesserium.ini"
}

missed=0
for which in new ${old:+old}; do
    dir="$work/$which"
    if [[ $which == new ]]; then prepare "$dir" "$build"; else prepare "$dir" "$old"; fi
    showing=$(measure "$dir" showing --window --geometry 640x480)
    waiting=$(measure "$dir" waiting --setup)
    printf '%-4s wake-ups a second: showing %6s   waiting %6s\n' "$which" "$showing" "$waiting"
    if [[ $which == new ]]; then
        awk -v v="$showing" 'BEGIN { exit !(v <= 32) }' || { echo "MISSED  showing: $showing > 32"; missed=1; }
        awk -v v="$waiting" 'BEGIN { exit !(v <= 1) }' || { echo "MISSED  waiting: $waiting > 1"; missed=1; }
    fi
done
exit $((missed * 2))
