#!/usr/bin/env bash
# Copy practice on the air in the real trainer on a virtual display: the processor time the
# trainer takes while a run of 25 groups sounds, clean ("Off") and on the busiest band
# ("Crowded band" with heavy static), as a share of one core, with SDL's dummy sound device.
#   bench/practice_band.sh [build-dir]
set -euo pipefail
build=${1:-build}
trap stop_bench_trainer EXIT
source "$(dirname "$0")/bench_trainer.sh"
start_bench_trainer "$build"
# Practice > "Copy practice ...".
open_bench_window "alt+p Return" "Copy practice"

# measure NAME: starts a run (Alt+S is not taken: Start is reached from the groups with the
# Tab presses that pass the other settings) and takes the processor time over 20 s of it.
measure() {
    xdotool key alt+g ctrl+a type 25
    xdotool key Tab Tab Tab Tab Tab space
    sleep 2
    local before
    before=$(ticks)
    sleep 20
    [[ -n ${KELVO_BENCH_SHOT:-} ]] && import -window root "$KELVO_BENCH_SHOT-$2.png"
    echo "| $1: processor time over 20 s of a run | $(share_of_core $(($(ticks) - before)) 20) |"
    xdotool key Escape
    sleep 1
}

# The band (Alt+B goes to "Band"): Off first.
measure "Off" off
xdotool key alt+b End Up   # the last preset before "Custom": "Summer static"
xdotool key Up              # "Crowded band": 3 other stations, slow fading, human keying
measure "Crowded band" crowded
