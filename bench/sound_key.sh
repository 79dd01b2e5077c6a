#!/usr/bin/env bash
# Sending practice listening to a key through the sound input, in the real trainer on a
# virtual display: SDL's disk driver captures "PARIS" keyed again and again at 15 WPM in
# noise 10 dB under the tone (tests/e2e/keyed_sound.py), paced as a device delivers it.
# Prints the processor time the trainer takes over 20 s of listening, as a share of one
# core, beside the same window with the Space bar as its key (nothing captured).
#   bench/sound_key.sh [build-dir]
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
trap stop_bench_trainer EXIT
source "$here/bench_trainer.sh"
scratch=$(mktemp -d)
python3 "$here/../tests/e2e/keyed_sound.py" "$scratch/keyed.raw" 60 >/dev/null
start_bench_trainer "$build" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/out.raw" \
    SDL_DISKAUDIOFILEIN="$scratch/keyed.raw"
# Practice > "Sending practice ..." (the menu's second entry).
open_bench_window "alt+p Down Return" "Sending practice"

measure() {
    local before
    before=$(ticks)
    sleep 20
    echo "| $1: processor time over 20 s | $(share_of_core $(($(ticks) - before)) 20) |"
}
sleep 2
measure "Space bar as the key, nobody keying"
# Free keying, and the key box's fifth item: the capture starts.
xdotool key --delay 80 alt+e Home alt+k Home Down Down Down Down
sleep 3
measure "Sound input as the key, PARIS at 15 WPM heard"
