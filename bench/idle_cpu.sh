#!/usr/bin/env bash
# CPU time of a wait for a key on the real clock: runs
#   tesserium --headless --realtime --input SCRIPT
# with a script that presses a key after WAIT_MS (default 10000) and reports the CPU time
# (user + system) as a percentage of one core, and the voluntary context switches per
# second (the wake-ups). Target: under 0.5 % of one core.
#
# usage: bench/idle_cpu.sh path/to/tesserium [WAIT_MS]
# Builds nothing. Exits 1 when the run fails, 2 when it misses the target.
set -euo pipefail

if [[ $# -lt 1 || ! -x "$1" ]]; then
    echo "usage: $0 path/to/tesserium [WAIT_MS]" >&2
    exit 64
fi
binary=$(realpath "$1")
wait_ms=${2:-10000}
target_percent=0.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s key x\n' "$wait_ms" > "$work/keys.txt"

# The child's resource usage: to the microsecond through wait4 (python3), else to the
# hundredth of a second through GNU time.
if command -v python3 > /dev/null; then
    read -r status user sys wall voluntary involuntary < <(
        cd "$work" && python3 - "$binary" <<'PY'
import os, subprocess, sys, time
start = time.monotonic()
child = subprocess.Popen([sys.argv[1], "--headless", "--realtime", "--input", "keys.txt"],
                         stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.monotonic() - start
print(os.waitstatus_to_exitcode(status), usage.ru_utime, usage.ru_stime, wall,
      usage.ru_nvcsw, usage.ru_nivcsw)
PY
    )
elif [[ -x /usr/bin/time ]]; then
    read -r status user sys wall voluntary involuntary < <(
        cd "$work" && /usr/bin/time -f '%x %U %S %e %w %c' -o "$work/usage" \
            "$binary" --headless --realtime --input keys.txt > /dev/null || true
        tail -n 1 "$work/usage"
    )
else
    echo "idle_cpu: needs python3 or GNU time (/usr/bin/time)" >&2
    exit 1
fi

if [[ "$status" != 0 ]]; then
    echo "idle_cpu: the run ended with exit code $status" >&2
    exit 1
fi

awk -v user="$user" -v sys="$sys" -v wall="$wall" -v vol="$voluntary" -v invol="$involuntary" \
    -v target="$target_percent" '
BEGIN {
    cpu = user + sys
    percent = 100 * cpu / wall
    printf "wall time            %.3f s\n", wall
    printf "cpu time             %.4f s (user %.4f s, system %.4f s)\n", cpu, user, sys
    printf "cpu load             %.3f %% of one core (target < %.1f %%)\n", percent, target
    printf "voluntary switches   %d (%.1f per second)\n", vol, vol / wall
    printf "involuntary switches %d\n", invol
    exit percent < target ? 0 : 2
}'
