#!/usr/bin/env bash
# CPU time and wake-ups of the headless host on the real clock, in two runs of WAIT_MS
# (default 10000) each:
#
#   showing   the show, until a key at WAIT_MS
#   waiting   a pure wait for a key: the setup dialog, opened at the first frame, waits
#             on its first question until an Esc at WAIT_MS (a key then ends the show);
#             run again with twice the wait, and the difference of the two runs taken,
#             so that only the wait counts and not the start and the end
#
# Each reports the CPU time (user + system) as a percentage of one core and the voluntary
# context switches per second (the wake-ups). Targets, for the wait: under 0.5 % of one
# core and at most 1 wake-up a second.
#
# usage: bench/idle_cpu.sh path/to/tesserium [WAIT_MS]   (tesserium.lib beside it)
# Builds nothing. Exits 1 when a run fails, 2 when it misses a target.
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/tesserium [WAIT_MS]" >&2
    exit 64
fi
binary=$(realpath "$1")
wait_ms=${2:-10000}
target_percent=0.5
command -v python3 > /dev/null || { echo "idle_cpu: needs python3" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program in a folder of its own, with its library and a quick INI file (no pause at
# start, no intro), so that the runs are the same wherever the build has run before.
cp "$binary" "$work/tesserium"
cp "$(dirname "$binary")/tesserium.lib" "$work/"
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/tesserium.ini"
binary="$work/tesserium"

# usage SCRIPT: "wall cpu voluntary involuntary" of one run.
usage() {
    local status user sys wall voluntary involuntary
    read -r status user sys wall voluntary involuntary < <(
        cd "$work" && python3 - "$binary" "$1" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen([sys.argv[1], "--headless", "--realtime", "--input", sys.argv[2]],
                         stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.monotonic() - start
print(os.waitstatus_to_exitcode(status), usage.ru_utime, usage.ru_stime, wall,
      usage.ru_nvcsw, usage.ru_nivcsw)
PY
    )
    if [[ "$status" != 0 ]]; then
        echo "idle_cpu: the run of $1 ended with exit code $status" >&2
        exit 1
    fi
    echo "$wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $voluntary $involuntary"
}

# report LABEL "wall cpu voluntary involuntary" [TARGETS]: prints the figures; with
# TARGETS, returns 1 when they miss them.
report() {
    awk -v label="$1" -v figures="$2" -v check="${3:-}" -v target="$target_percent" '
    BEGIN {
        split(figures, f, " ")
        wall = f[1]; cpu = f[2]; vol = f[3]; invol = f[4]
        percent = 100 * cpu / wall
        printf "%s\n", label
        printf "  wall time            %.3f s\n", wall
        printf "  cpu load             %.3f %% of one core%s\n", percent, check ? sprintf(" (target < %.1f %%)", target) : ""
        printf "  voluntary switches   %d (%.1f per second%s)\n", vol, vol / wall, check ? ", target <= 1" : ""
        printf "  involuntary switches %d\n", invol
        exit check && !(percent < target && vol / wall <= 1)
    }'
}

printf '%s key x\n' "$wait_ms" > "$work/showing.txt"
waiting() { printf 'f1 printscreen\n%s key Esc\n%s key x\n' "$1" "$(($1 + 200))" > "$work/waiting.txt"; usage waiting.txt; }
report showing "$(usage showing.txt)"
read -r w1 c1 v1 i1 <<< "$(waiting "$wait_ms")"
read -r w2 c2 v2 i2 <<< "$(waiting $((2 * wait_ms)))"
missed=0
report "waiting (the second run less the first)" \
    "$(awk -v a="$w2" -v b="$w1" 'BEGIN { print a - b }') $(awk -v a="$c2" -v b="$c1" 'BEGIN { print a - b }') $((v2 - v1)) $((i2 - i1))" \
    check || missed=1
exit $((missed * 2))
