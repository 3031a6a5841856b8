#!/usr/bin/env bash
# CPU of the show full screen on one 1280x1024 output, program plus compositor, on Wayland
# against the X11 path of the same picture size (at 30 frames a second):
#
#   wayland          headless sway (software renderer), the host's shared-memory buffers
#   wayland-sdl-gl   the same through SDL's renderer (TESSERIUM_RENDER=renderer), which SDL
#                    draws with OpenGL, a software rasteriser here: SDL's only way on Wayland
#                    (for comparison)
#   x11              Xvfb at 1280x1024, the host's window surface
#
# Each runs alone for SECONDS_PER_RUN (default 20) after a warm-up of 3 s, ROUNDS times
# (default 3) in turn; the table gives each one's median total (process + server) in % of
# one core. Target: wayland at most 1.25 times x11.
#
# sway runs no compositor as root: as root, sway and the program run as USER_NAME (default
# tesserium-test, which `make test` creates).
#
# usage: bench/wayland_cpu.sh [BUILD_DIR]   (default: build). Exits 1 when a run fails, 2
#        when the target is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
seconds=${SECONDS_PER_RUN:-20}
rounds=${ROUNDS:-3}
user=${USER_NAME:-tesserium-test}
for need in sway Xvfb; do
    command -v $need > /dev/null || { echo "wayland_cpu: $need is not installed" >&2; exit 1; }
done
[[ -x "$build/bin/tesserium" ]] || { echo "wayland_cpu: missing $build/bin/tesserium" >&2; exit 1; }

bench_work
chmod 755 "$work"

mkdir "$work/show" "$work/runtime"
cp "$build/bin/tesserium" "$build/bin/tesserium.lib" "$work/show/"
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/show/tesserium.ini"
chmod -R a+rX "$work/show"
as_user=()
if [[ $(id -u) == 0 ]]; then
    id -u "$user" > /dev/null || { echo "wayland_cpu: no user $user" >&2; exit 1; }
    chown "$user" "$work/runtime"
    as_user=(setpriv "--reuid=$user" "--regid=$user" --clear-groups)
fi
chmod 700 "$work/runtime"
session=(env -i HOME="$work" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime")

printf 'output HEADLESS-1 mode 1280x1024\n' > "$work/sway.conf"
chmod 644 "$work/sway.conf"
"${as_user[@]}" "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=1 sway -c "$work/sway.conf" > "$work/sway.log" 2>&1 &
sway=$!
pids+=("$sway")
for _ in $(seq 100); do ls "$work/runtime"/wayland-? > /dev/null 2>&1 && break; sleep 0.1; done
wayland=$(basename "$(ls "$work/runtime"/wayland-? 2> /dev/null | head -n 1)")
[[ -n $wayland ]] || { echo "wayland_cpu: sway did not start: $(cat "$work/sway.log")" >&2; exit 1; }

bench_xvfb wayland_cpu 1280x1024x24

ticks_per_second=$(getconf CLK_TCK)
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

declare -A runs
order=()
# measure NAME SERVER_PID COMMAND...: runs COMMAND alone, records process + server CPU.
measure() {
    local name=$1 server=$2
    shift 2
    (cd "$work/show" && exec "$@" > /dev/null 2> "$work/$name.err") &
    local pid=$!
    pids+=("$pid")
    sleep 3
    if ! kill -0 "$server" 2> /dev/null; then
        echo "wayland_cpu: the server of $name ended: $(tail -n 5 "$work/sway.log" "$work/xvfb.log")" >&2
        exit 1
    fi
    if ! kill -0 "$pid" 2> /dev/null; then
        echo "wayland_cpu: $name ended early: $(cat "$work/$name.err")" >&2
        exit 1
    fi
    local p0 s0 p1 s1
    p0=$(ticks "$pid"); s0=$(ticks "$server")
    sleep "$seconds"
    p1=$(ticks "$pid"); s1=$(ticks "$server")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    [[ -n ${runs[$name]+set} ]] || order+=("$name")
    runs[$name]+=$(awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v t="$ticks_per_second" -v d="$seconds" 'BEGIN {
        pp = 100 * p / t / d; sp = 100 * s / t / d
        printf "%.2f %.2f %.2f", pp, sp, pp + sp
    }')$'\n'
    printf '  round %d  %-15s %s\n' "$round" "$name" "$(tail -n 1 <<< "${runs[$name]%$'\n'}")"
}

start=(--time 12:00:00.00)
for round in $(seq "$rounds"); do
    measure wayland "$sway" "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" ./tesserium "${start[@]}"
    measure wayland-sdl-gl "$sway" "${as_user[@]}" "${session[@]}" WAYLAND_DISPLAY="$wayland" \
        TESSERIUM_RENDER=renderer ./tesserium "${start[@]}"
    measure x11 "$xvfb" env -u WAYLAND_DISPLAY DISPLAY="$x_display" ./tesserium "${start[@]}"
done

median() {
    printf '%s' "${runs[$1]}" | awk -v c="$2" '{ print $c }' | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
echo
printf '%-15s %8s %8s %8s   (%% of one core, %s s each, median of %d)\n' path process server total "$seconds" "$rounds"
for name in "${order[@]}"; do
    printf '%-15s %8.1f %8.1f %8.1f\n' "$name" "$(median "$name" 1)" "$(median "$name" 2)" "$(median "$name" 3)"
done
wayland_total=$(median wayland 3)
limit=$(awk -v x="$(median x11 3)" 'BEGIN { print 1.25 * x }')
if awk -v v="$wayland_total" -v l="$limit" 'BEGIN { exit !(v <= l) }'; then
    printf 'ok      wayland against 1.25 x x11: %.1f <= %.1f\n' "$wayland_total" "$limit"
else
    printf 'MISSED  wayland against 1.25 x x11: %.1f > %.1f\n' "$wayland_total" "$limit"
    exit 2
fi
