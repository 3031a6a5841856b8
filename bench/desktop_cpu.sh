#!/usr/bin/env bash
# CPU of the desktop host against a floor and two classic X screen savers, side by side in
# one virtual X server (Xvfb, no GPU, no window manager). Each program runs alone for
# SECONDS (default 20) after a warm-up of 3 s; the CPU time of the process and of the X
# server over that time is reported as a percentage of one core, at 30 frames a second:
#
#   tesserium       the show, with a library of 10,922-point objects, in a window
#                   of 640x480 and of 1280x960 (the default way of drawing: shared
#                   memory put through the host's own X connection, since there is no
#                   hardware renderer)
#   tesserium-gl    the same at 640x480 through SDL's OpenGL renderer, which is a software
#                   rasteriser here (for comparison; the host does not choose it)
#   headless        the same show on the headless host on the real clock, no picture at
#                   all: what the show and the PC cost by themselves (for comparison)
#   floor           bench/desktop_floor.c: only uploads and presents a 640x350 frame 30
#                   times a second at the same window size
#   strange, galaxy XScreenSaver's hacks at -delay 32000 in a 640x480 window
#   tick            bench/desktop_tick.c: only wakes 30 times a second and puts one pixel,
#                   so the X server wakes too: what every program above pays before it
#                   draws anything (for comparison)
#
#   tesserium-old   with OLD_BUILD_DIR: that build's show at 640x480, for a comparison
#
# Targets (the total of process and X server, in the steady state): at 640x480 at most 0.5
# times the cheaper hack and at most 0.6 times the floor; at 1280x960 at most 1.25 times
# the floor. Beside each program's steady cost the table gives its start-up cost: the CPU
# seconds of the process in its first 3 s (SDL's start, the renderer probe, the first
# frames), which the steady state leaves out. Below the targets the script prints the same
# ratios with the tick's total taken from both sides: how the drawing itself compares, on a
# machine where a wake-up costs so much that the tick is a large share of every row.
#
# The load of a shared machine moves every row from one minute to the next, and galaxy's
# cost depends on the galaxies it happens to draw (one run can cost three times another),
# so all the programs run in turn ROUNDS times (default 5); the table gives each one's
# median, and the lowest and highest total of its rounds.
#
# usage: bench/desktop_cpu.sh [BUILD_DIR] [OLD_BUILD_DIR]   (default: build; needs bin/tesserium and
#        bin/tesserium-lib there, Xvfb, a C compiler with SDL2, xscreensaver-data and
#        xscreensaver-data-extra). Exits 1 when a run fails, 2 when a target is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
old=${2:+$(realpath "$2")}
seconds=${SECONDS_PER_RUN:-20}
rounds=${ROUNDS:-5}
hacks=/usr/libexec/xscreensaver
for need in "$build/bin/tesserium" "$build/bin/tesserium-lib" "$hacks/strange" "$hacks/galaxy"; do
    [[ -x "$need" ]] || { echo "desktop_cpu: missing $need" >&2; exit 1; }
done

bench_work

# The floor program and the show's directory: its library of 10,922-point objects.
cc -O2 "$root/bench/desktop_floor.c" $(sdl2-config --cflags --libs) -o "$work/desktop_floor"
cc -O2 "$root/bench/desktop_tick.c" -lX11 -o "$work/desktop_tick"
mkdir "$work/show"
cp "$build/bin/tesserium" "$work/show/"
"$build/bin/tesserium-lib" build "$work/show/tesserium.lib" \
    shape:sunflower --points 10922 \
    shape:sphere --name "" --points 10922 shape:torus --name "" --points 10922 \
    shape:klein-bottle --name "" --points 10922 shape:seashell --name "" --points 10922 \
    shape:globe --name "" --points 10922 > /dev/null 2>&1
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/show/tesserium.ini"
if [[ -n $old ]]; then
    mkdir "$work/show/old"
    cp "$old/bin/tesserium" "$work/show/tesserium.lib" "$work/show/tesserium.ini" "$work/show/old/"
fi

# The X server, on a display number of its own choosing.
bench_xvfb desktop_cpu 1920x1080x24
export DISPLAY=$x_display
unset WAYLAND_DISPLAY

ticks_per_second=$(getconf CLK_TCK)
# CPU ticks (user + system, all threads) of a process so far.
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

declare -A runs  # per program and size: "process X total start-up" of each round, one a line
order=()
# measure NAME SIZE ENV... -- COMMAND...: runs COMMAND alone, prints and records its CPU.
measure() {
    local name=$1 size=$2
    shift 2
    local env=()
    while [[ $1 != -- ]]; do env+=("$1"); shift; done
    shift
    (cd "$work/show" && exec env "${env[@]}" "$@" > /dev/null 2> "$work/$name-$size.err") &
    local pid=$!
    pids+=("$pid")
    sleep 3
    if ! kill -0 "$pid" 2> /dev/null; then
        echo "desktop_cpu: $name at $size ended early: $(cat "$work/$name-$size.err")" >&2
        exit 1
    fi
    local p0 x0 p1 x1 started
    p0=$(ticks "$pid"); x0=$(ticks "$xvfb")
    started=$p0
    sleep "$seconds"
    p1=$(ticks "$pid"); x1=$(ticks "$xvfb")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    local key="$name $size"
    [[ -n ${runs[$key]+set} ]] || order+=("$key")
    runs[$key]+=$(awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$ticks_per_second" -v s="$seconds" \
        -v start="$started" 'BEGIN {
        pp = 100 * p / t / s; xp = 100 * x / t / s
        printf "%.2f %.2f %.2f %.2f", pp, xp, pp + xp, start / t
    }')$'\n'
    printf '  round %d  %-14s %-9s %s\n' "$round" "$name" "$size" "$(tail -n 1 <<< "${runs[$key]%$'\n'}")"
}

# One start time for every run of the show: the same objects in the same order each time.
start=(--time 12:00:00.00)
for round in $(seq "$rounds"); do
    measure tesserium 640x480 -- ./tesserium --window --geometry 640x480 "${start[@]}"
    if [[ -n $old ]]; then
        measure tesserium-old 640x480 -- old/tesserium --window --geometry 640x480 "${start[@]}"
    fi
    measure tesserium 1280x960 -- ./tesserium --window --geometry 1280x960 "${start[@]}"
    measure tesserium-gl 640x480 TESSERIUM_RENDER=renderer -- ./tesserium --window --geometry 640x480 "${start[@]}"
    measure headless - -- ./tesserium --headless --realtime "${start[@]}"
    measure floor 640x480 -- "$work/desktop_floor" 640 480
    measure floor 1280x960 -- "$work/desktop_floor" 1280 960
    measure strange 640x480 -- "$hacks/strange" -delay 32000 -geometry 640x480
    measure galaxy 640x480 -- "$hacks/galaxy" -delay 32000 -geometry 640x480
    measure tick 640x480 -- "$work/desktop_tick" 640 480
done

# Column COLUMN (1 process, 2 X, 3 total) of a program's rounds, lowest first.
rounds_of() { printf '%s' "${runs[$1]}" | awk -v c="$2" '{ print $c }' | sort -g; }
median() {
    rounds_of "$1" "$2" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
total_range() { rounds_of "$1" 3 | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%.2f-%.2f", low, high }'; }
declare -A total
echo
printf '%-14s %-9s %8s %8s %8s %13s %9s   (%% of one core, %s s each, median of %d; start-up in s)\n' program \
    window process X total "total range" start-up "$seconds" "$rounds"
for key in "${order[@]}"; do
    read -r name size <<< "$key"
    total["$name-$size"]=$(median "$key" 3)
    printf '%-14s %-9s %8.2f %8.2f %8.2f %13s %9.2f\n' "$name" "$size" "$(median "$key" 1)" "$(median "$key" 2)" \
        "${total[$name-$size]}" "$(total_range "$key")" "$(median "$key" 4)"
done

missed=0
check() {  # check LABEL VALUE LIMIT
    if awk -v v="$2" -v l="$3" 'BEGIN { exit !(v <= l) }'; then
        printf 'ok      %s: %.2f <= %.2f\n' "$1" "$2" "$3"
    else
        printf 'MISSED  %s: %.2f > %.2f\n' "$1" "$2" "$3"
        missed=1
    fi
}
cheaper_hack=$(awk -v a="${total[strange-640x480]}" -v b="${total[galaxy-640x480]}" 'BEGIN { print (a < b ? a : b) }')
check "640x480 against 0.5 x the cheaper hack" "${total[tesserium-640x480]}" \
    "$(awk -v h="$cheaper_hack" 'BEGIN { print 0.5 * h }')"
check "640x480 against 0.6 x the floor" "${total[tesserium-640x480]}" \
    "$(awk -v f="${total[floor-640x480]}" 'BEGIN { print 0.6 * f }')"
check "1280x960 against 1.25 x the floor" "${total[tesserium-1280x960]}" \
    "$(awk -v f="${total[floor-1280x960]}" 'BEGIN { print 1.25 * f }')"
# The same ratios net of the tick (for comparison; the targets are the ones above).
net() {  # net LABEL PROGRAM REFERENCE
    awk -v a="$2" -v b="$3" -v t="${total[tick-640x480]}" -v l="$1" \
        'BEGIN { if (b - t > 0) printf "net     %s: %.2f x\n", l, (a - t) / (b - t) }'
}
net "640x480 against the cheaper hack, less the tick" "${total[tesserium-640x480]}" "$cheaper_hack"
net "640x480 against the floor, less the tick" "${total[tesserium-640x480]}" "${total[floor-640x480]}"
exit $((missed * 2))
