#!/usr/bin/env bash
# The idle trainer on a virtual display: processor time it takes over 10 seconds once it
# has been left alone for 5, in clock ticks (1/100 s), with SDL's dummy sound device,
# whose thread wakes every period while the device is open.
#   bench/idle.sh [build-dir]
set -euo pipefail
build=${1:-build}
trap stop_bench_trainer EXIT
source "$(dirname "$0")/bench_trainer.sh"
start_bench_trainer "$build"
sleep 5
before=$(ticks)
sleep 10
echo "| idle processor time over 10 s | $(( $(ticks) - before )) ticks |"
