#!/usr/bin/env bash
# Export speed with the largest objects (10,922 points, unnamed, and 10,921, named): frames
# a second of a headless run on the virtual clock that writes a GIF, an MP4 (H.264) or a
# WebM (VP9), against the show's own 30, and the bytes each frame costs in the file.
# Usage: bench/export_speed.sh [BUILD_DIR] [FRAMES]   (defaults: build, 900)
set -euo pipefail
build=${1:-build}
frames=${2:-900}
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

# Runs the program in $work with the arguments; prints wall seconds and user+sys seconds.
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
print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f}")
PY
    )
}

read -r plain _ < <(measure ./tesserium --headless --time 21:00:00.00 --frames "$frames")
echo "$frames frames, $(nproc) processors; the show alone: $(python3 -c "print(f'{$frames / $plain:.0f}')") frames a second"
for export in "--gif show.gif 10" "--video show.mp4 3" "--video show.webm 3"; do
    read -r option file aim <<< "$export"
    read -r wall cpu < <(measure ./tesserium --headless --time 21:00:00.00 --frames "$frames" "$option" "$file")
    bytes=$(stat -c %s "$work/$file")
    python3 -c "
fps = $frames / $wall
print(f'$option $file: {fps:.0f} frames a second, {fps / 30:.1f}x real time (aim: at least ${aim}x), '
      f'{$cpu / $frames * 1000:.2f} ms of CPU a frame, {$bytes / $frames / 1024:.1f} KiB a frame')"
done
