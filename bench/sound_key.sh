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
source "$here/../tests/e2e/virtual_display.sh"
scratch=$(mktemp -d)
pid=
stop() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    stop_virtual_display
    rm -rf "$scratch"
}
trap stop EXIT
start_virtual_display "$scratch" || exit 1
python3 "$here/../tests/e2e/keyed_sound.py" "$scratch/keyed.raw" 60 >/dev/null
env -u QT_QPA_PLATFORM HOME="$scratch" XDG_DATA_HOME="$scratch/share" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$scratch/out.raw" SDL_DISKAUDIOFILEIN="$scratch/keyed.raw" \
    "$build"/trainer/kelvo 2>/dev/null &
pid=$!
until main=$(xdotool search --onlyvisible --name '^Kelvo$' 2>/dev/null | head -n1); do
    sleep 0.1
done
sleep 1
# Practice > "Sending practice ..." (the menu's second entry).
xdotool windowfocus --sync "$main" key alt+p Down Return
until sending=$(xdotool search --onlyvisible --name '^Sending practice$' 2>/dev/null | head -n1); do
    sleep 0.1
done
sleep 1
xdotool windowfocus --sync "$sending"

ticks() { awk '{ print $14 + $15 }' /proc/$pid/stat; }
clock_ticks=$(getconf CLK_TCK)
measure() {
    local before used
    before=$(ticks)
    sleep 20
    used=$(($(ticks) - before))
    echo "| $1: processor time over 20 s | $used ticks, $(awk -v t="$used" -v c="$clock_ticks" 'BEGIN { printf "%.1f", 100 * t / c / 20 }') % of a core |"
}
sleep 2
measure "Space bar as the key, nobody keying"
# Free keying, and the key box's fifth item: the capture starts.
xdotool key --delay 80 alt+e Home alt+k Home Down Down Down Down
sleep 3
measure "Sound input as the key, PARIS at 15 WPM heard"
