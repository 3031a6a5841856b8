#!/usr/bin/env bash
# The whole show's cost with the largest objects (10,922 points, unnamed, and 10,921, named):
#  1. unthrottled on the virtual clock: real milliseconds per frame and peak memory;
#  2. on the real clock at 30 frames per second: CPU per wall-clock second and wake-ups.
# Usage: bench/show_frames.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=${1:-build}
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$bin/tesserium" "$work/"
"$bin/tesserium-lib" build "$work/tesserium.lib" \
    shape:sunflower --points 10922 --name "" \
    shape:sphere --points 10921 --name "Sphere" \
    shape:torus --points 10921 --name "Torus" \
    shape:globe --points 10921 --name "Globe" >/dev/null
printf '[SETUP]\r\nWaitAtStartup=0\r\nIntroMessage=OFF\r\n' > "$work/tesserium.ini"

# Runs the command in $work and prints: wall seconds, user+sys seconds, peak KB, voluntary switches.
measure() {
    (cd "$work" && python3 - "$@" <<'PY'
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

read -r wall cpu peak _ < <(measure ./tesserium --headless --frames 3000)
echo "virtual clock, 3000 frames: $(python3 -c "print(f'{$wall * 1000 / 3000:.3f}')") ms a frame (target < 0.6), peak memory $((peak / 1024)) MB (target < 40)"

read -r wall cpu peak switches < <(measure ./tesserium --headless --realtime --frames 300)
echo "real clock, 300 frames in ${wall} s: $(python3 -c "print(f'{$cpu / $wall * 100:.2f}')") % of one core (target < 2), $(python3 -c "print(f'{$switches / $wall:.1f}')") wake-ups a second (target about 30)"
