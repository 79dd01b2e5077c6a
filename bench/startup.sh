#!/usr/bin/env bash
# Start-up of the trainer on a virtual display: time from process start to the main
# window shown, and resident memory once it is up. Prints one markdown table row per run.
#   bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
scratch=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$scratch"' EXIT

source "$(dirname "$0")/../tests/e2e/virtual_display.sh"
start_virtual_display "$scratch" || exit 1

echo "| run | window shown (ms) | resident memory (MB) |"
echo "|---|---|---|"
for run in $(seq "$runs"); do
    start=$(date +%s%N)
    env -u QT_QPA_PLATFORM HOME="$scratch" XDG_DATA_HOME="$scratch/share" \
        SDL_AUDIODRIVER=dummy "$build"/trainer/kelvo 2>/dev/null &
    pid=$!
    # Polled by hand: xdotool's own --sync waits half a second between looks.
    until xdotool search --onlyvisible --name '^Kelvo$' >/dev/null 2>&1; do
        kill -0 $pid 2>/dev/null || { echo "kelvo ended before its window showed" >&2; exit 1; }
        [ $(( $(date +%s%N) - start )) -lt 30000000000 ] || { echo "no window in 30 s" >&2; exit 1; }
        sleep 0.005
    done
    shown=$(( ($(date +%s%N) - start) / 1000000 ))
    sleep 0.5
    rss=$(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/$pid/status)
    kill $pid; wait $pid 2>/dev/null || true
    echo "| $run | $shown | $rss |"
done
