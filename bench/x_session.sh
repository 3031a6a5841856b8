# Sourced by the benchmark scripts that run programs on a virtual X server.
#
#   bench_work NAME        work: a new folder, removed at the end with every process whose
#                          pid is added to pids; a script with more to end at the end
#                          defines bench_before_cleanup
#   bench_xvfb NAME SIZE   an Xvfb at SIZE (WxHxD) on a display number of its own choosing:
#                          xvfb its pid, x_display its name (":N"); exits 1 when it does
#                          not start
#
# NAME prefixes the messages.

bench_work() {
    work=$(mktemp -d)
    pids=()
    trap bench_cleanup EXIT
}

bench_cleanup() {
    if declare -F bench_before_cleanup > /dev/null; then bench_before_cleanup; fi
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}

bench_xvfb() {
    local name=$1 size=$2
    command -v Xvfb > /dev/null || { echo "$name: Xvfb is not installed" >&2; exit 1; }
    exec 3> "$work/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$size" > "$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    exec 3>&-
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    [[ -s "$work/display" ]] || { echo "$name: Xvfb did not start" >&2; exit 1; }
    x_display=":$(head -n 1 "$work/display")"
}
