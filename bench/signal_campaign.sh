#!/usr/bin/env bash
# A long campaign of stop signals: SIGTERM, SIGINT and SIGHUP at random moments of the first
# two seconds of runs of the real binary, headless, in a desktop window and as a screen-saver
# hack (on a virtual X server), each run judged by its exit code. The same test that make
# test runs with 4 rounds of the three signals a mode; here ROUNDS of them (default 45:
# 135 runs a mode, 405 in all) with another seed each time unless SEED is given.
# Usage: bench/signal_campaign.sh [BUILD_DIR] [ROUNDS] [SEED]   (default: build 45 random)
set -euo pipefail
build=${1:-build}
rounds=${2:-45}
seed=${3:-$RANDOM}
echo "signal campaign: $rounds rounds of SIGTERM, SIGINT, SIGHUP in each mode, seed $seed"
TESSERIUM_SIGNAL_ROUNDS=$rounds TESSERIUM_SIGNAL_SEED=$seed \
    "$build/tests/e2e/e2e_tests" --gtest_filter='SignalCampaign.*'
