#!/usr/bin/env bash
# Fuzzes the INI reader (src/config/ini_fuzz.cpp) with libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer (bench/fuzz_target.sh): runs it for SECONDS (default 300);
# an input that takes longer than 5 seconds stops the run too.
#
# usage: bench/ini_fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR default: build-fuzz)
# Exits 0 when the run found nothing, 77 when no clang is installed, else non-zero.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/bench/fuzz_target.sh" ini_fuzz src/config "${1:-300}" "${2:-$root/build-fuzz}" \
    -timeout=5 -max_len=4096 -dict="$root/src/config/ini_fuzz.dict"
