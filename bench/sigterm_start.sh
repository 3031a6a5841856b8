#!/usr/bin/env bash
# How early in a run a stop request ends it through the exit chain: the program is started
# RUNS times (default 8) for each delay from 1 ms to 30 ms, SIGTERM is sent that long after
# its start (after exec), and the way it ended is taken: by its code (the exit chain ran:
# 143 headless, 0 for the screen-saver hack that draws into the root window of a virtual X
# server) or by the signal itself (its handler was not in place yet). Prints, per mode, how
# many runs of each delay ended by their code, and the smallest delay from which every run
# did. Targets on a quiet machine: 5 ms headless, 10 ms for the hack.
#
# usage: bench/sigterm_start.sh [BUILD_DIR]   (default: build; needs bin/tesserium and
#        bin/tesserium.lib there, Xvfb and python3). Exits 1 when a run fails otherwise, 2
#        when a target is missed.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/x_session.sh"
build=$(realpath "${1:-$root/build}")
runs=${RUNS:-8}
for need in "$build/bin/tesserium" "$build/bin/tesserium.lib"; do
    [[ -f "$need" ]] || { echo "sigterm_start: missing $need" >&2; exit 1; }
done

bench_work
mkdir "$work/show"
cp "$build/bin/tesserium" "$build/bin/tesserium.lib" "$work/show/"
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/show/tesserium.ini"
bench_xvfb sigterm_start 1280x1024x24

# mode CODE ARGS...: for each delay, the runs that ended with CODE; the smallest delay from
# which all of them did.
measure() {
    local mode=$1 code=$2
    shift 2
    (cd "$work/show" && DISPLAY=$x_display python3 - "$runs" "$code" "$@" <<'PY'
import os, signal, subprocess, sys, time
runs, code, argv = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
first_all = None
line = []
for delay in range(1, 31):
    good = 0
    for _ in range(runs):
        child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay / 1000)
        child.send_signal(signal.SIGTERM)
        try:
            result = child.wait(timeout=30)
        except subprocess.TimeoutExpired:
            child.kill()
            sys.exit(f"a run did not end 30 s after SIGTERM at {delay} ms")
        if result == code:
            good += 1
        elif result != -signal.SIGTERM:
            sys.exit(f"a run ended with {result} at {delay} ms")
    line.append(f"{delay}:{good}")
    if good == runs and first_all is None:
        first_all = delay
    if good < runs:
        first_all = None
print(" ".join(line))
print(first_all if first_all is not None else "none")
PY
    ) > "$work/$mode.out"
    echo "$mode (runs of $runs ending by code $code, per delay in ms): $(head -n 1 "$work/$mode.out")"
    smallest[$mode]=$(tail -n 1 "$work/$mode.out")
}

declare -A smallest
measure headless 143 ./tesserium --headless --time 12:00:00.00
measure hack 0 ./tesserium --root --time 12:00:00.00

missed=0
for mode_target in headless:5 hack:10; do
    mode=${mode_target%:*}
    target=${mode_target#*:}
    found=${smallest[$mode]}
    if [[ $found != none && $found -le $target ]]; then
        echo "ok      $mode: every run from $found ms ended through the exit chain (target $target ms)"
    else
        echo "MISSED  $mode: from $found ms (target $target ms)"
        missed=1
    fi
done
((missed == 0)) || exit 2
