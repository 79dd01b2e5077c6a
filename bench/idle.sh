#!/usr/bin/env bash
# The idle trainer on a virtual display: processor time it takes over 10 seconds once it
# has been left alone for 5, in clock ticks (1/100 s), with SDL's dummy sound device,
# whose thread wakes every period while the device is open.
#   bench/idle.sh [build-dir]
set -euo pipefail
build=${1:-build}
scratch=$(mktemp -d)
pid=
trap 'kill $pid 2>/dev/null || true; stop_virtual_display; rm -rf "$scratch"' EXIT

source "$(dirname "$0")/../tests/e2e/virtual_display.sh"
start_virtual_display "$scratch" || exit 1

env -u QT_QPA_PLATFORM HOME="$scratch" XDG_DATA_HOME="$scratch/share" \
    SDL_AUDIODRIVER=dummy "$build"/trainer/kelvo 2>/dev/null &
pid=$!
until xdotool search --onlyvisible --name '^Kelvo$' >/dev/null 2>&1; do
    sleep 0.1
done
ticks() { awk '{ print $14 + $15 }' /proc/$pid/stat; }
sleep 5
before=$(ticks)
sleep 10
echo "| idle processor time over 10 s | $(( $(ticks) - before )) ticks |"
