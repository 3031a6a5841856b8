#!/usr/bin/env bash
# The Windows saver under Wine on a virtual X server (Xvfb, 1280x1024, no GPU, no window
# manager): its frame pacing, then its CPU at 30 frames a second full screen side by side
# with the Linux desktop host in the same X server.
#
#   pacing      WINDOWS_BUILD/bench/frame_pacing.exe: the time between shown frames on the
#               host's clock over FRAMES frames (default 600) and how late its waits end;
#               target: a mean of at most 33.33 ms (the show's 33-tick floor is 33.0 ms),
#               none longer than 34.5 ms
#   saver       tesserium.scr /s: the saver's process, Wine's server and its desktop
#               process (explorer.exe), and the X server
#   desktop     the native build's tesserium full screen: the process and the X server
#
# Each program runs alone for SECONDS (default 12) after a warm-up of 3 s, ROUNDS times in
# turn (default 3); the table gives each one's median in % of one core.
#
# usage: bench/windows_cpu.sh [BUILD_DIR [WINDOWS_BUILD_DIR]]   (defaults: build,
#        build-windows; needs wine, Xvfb). Exits 1 when a run fails, 2 when the pacing
#        target is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
windows=$(realpath "${2:-$root/build-windows}")
seconds=${SECONDS_PER_RUN:-12}
rounds=${ROUNDS:-3}
frames=${FRAMES:-600}
for need in "$build/bin/tesserium" "$build/bin/tesserium.lib" "$windows/tesserium.scr" "$windows/bench/frame_pacing.exe"; do
    [[ -e "$need" ]] || { echo "windows_cpu: missing $need" >&2; exit 1; }
done
for tool in wine wineserver Xvfb; do
    command -v "$tool" > /dev/null || { echo "windows_cpu: $tool is not installed" >&2; exit 1; }
done

bench_work
export WINEPREFIX="$windows/wine-prefix" WINEDEBUG=-all HOME="$work"
bench_before_cleanup() { wineserver -k 2> /dev/null || true; }
echo 'pcm.!default { type null }' > "$work/.asoundrc"

mkdir "$work/show"
cp "$build/bin/tesserium" "$build/bin/tesserium.lib" "$windows/tesserium.scr" "$work/show/"
cp "$windows/bench/frame_pacing.exe" "$work/show/"
cp "$build/bin/tesserium.lib" "$work/show/frame_pacing.lib"
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' | tee "$work/show/tesserium.ini" > "$work/show/frame_pacing.ini"

bench_xvfb windows_cpu 1280x1024x24
export DISPLAY=$x_display
unset WAYLAND_DISPLAY

# Wine's server first, its output away from ours; it boots the prefix once.
wineserver -p > /dev/null 2>&1
wine wineboot -i > /dev/null 2>&1

echo "pacing ($frames frames at 1280x1024):"
pacing=$(cd "$work/show" && wine ./frame_pacing.exe "$frames" 2> /dev/null | tr -d '\r')
echo "  $pacing"

ticks_per_second=$(getconf CLK_TCK)
ticks() { sed 's/.*) //' "/proc/$1/stat" 2> /dev/null | awk '{ print $12 + $13 }' || echo 0; }
# The processes of this Wine prefix: its server and the programs it runs.
wine_pids() {
    local server
    for pid in $(pgrep -f 'wineserver|explorer.exe' || true); do
        tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
    done
    server=$(pgrep -x wineserver64 || pgrep -x wineserver || true)
    for pid in $server; do echo "$pid"; done
}
sum_ticks() { local t=0; for pid in "$@"; do t=$((t + $(ticks "$pid"))); done; echo "$t"; }

declare -A runs
measure() {  # measure NAME -- COMMAND...
    local name=$1
    shift 2
    (cd "$work/show" && exec "$@" > /dev/null 2> "$work/$name.err") &
    local pid=$!
    pids+=("$pid")
    sleep 3
    kill -0 "$pid" 2> /dev/null || { echo "windows_cpu: $name ended early: $(cat "$work/$name.err")" >&2; exit 1; }
    local helpers=()
    [[ $name == saver ]] && mapfile -t helpers < <(wine_pids | sort -u)
    local p0 x0 p1 x1
    p0=$(sum_ticks "$pid" "${helpers[@]}"); x0=$(ticks "$xvfb")
    sleep "$seconds"
    p1=$(sum_ticks "$pid" "${helpers[@]}"); x1=$(ticks "$xvfb")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    runs[$name]+=$(awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t="$ticks_per_second" -v s="$seconds" \
        'BEGIN { pp = 100 * p / t / s; xp = 100 * x / t / s; printf "%.2f %.2f %.2f", pp, xp, pp + xp }')$'\n'
    printf '  round %d  %-8s %s\n' "$round" "$name" "$(tail -n 1 <<< "${runs[$name]%$'\n'}")"
}

echo "CPU (process incl. Wine's, X server, total; % of one core):"
for round in $(seq "$rounds"); do
    measure saver -- wine ./tesserium.scr /s --time 12:00:00.00
    measure desktop -- ./tesserium --time 12:00:00.00
done
median() {
    printf '%s' "${runs[$1]}" | awk -v c="$2" '{ print $c }' | sort -g |
        awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
echo
printf '%-8s %8s %8s %8s   (median of %d, %s s each)\n' program process X total "$rounds" "$seconds"
for name in saver desktop; do
    printf '%-8s %8.1f %8.1f %8.1f\n' "$name" "$(median $name 1)" "$(median $name 2)" "$(median $name 3)"
done

mean=$(sed -n 's/.*frames [0-9]*  mean \([0-9.]*\) ms.*/\1/p' <<< "$pacing")
longest=$(sed -n 's/.*longest \([0-9.]*\) ms.*/\1/p' <<< "$pacing")
if [[ -z $mean || -z $longest ]] || ! awk -v m="$mean" -v l="$longest" 'BEGIN { exit !(m > 32.9 && m <= 33.33 && l <= 34.5) }'; then
    echo "windows_cpu: frame pacing missed its target (a mean of at most 33.33 ms, none over 34.5 ms)" >&2
    exit 2
fi
