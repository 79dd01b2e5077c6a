# Sourced by the benchmarks that measure the real trainer: starts a virtual display and the
# trainer on it with SDL's dummy sound device and a scratch home, and waits for its window.
#   start_bench_trainer BUILD -> sets scratch, pid, main (the main window)
# The caller's EXIT trap should call stop_bench_trainer.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/virtual_display.sh"

start_bench_trainer() {
    scratch=$(mktemp -d)
    start_virtual_display "$scratch" || exit 1
    env -u QT_QPA_PLATFORM HOME="$scratch" XDG_DATA_HOME="$scratch/share" \
        SDL_AUDIODRIVER=dummy "$1"/trainer/kelvo 2>/dev/null &
    pid=$!
    until main=$(xdotool search --onlyvisible --name '^Kelvo$' 2>/dev/null | head -n1); do
        sleep 0.1
    done
}

stop_bench_trainer() {
    kill "${pid:-}" 2>/dev/null || true
    stop_virtual_display
    rm -rf "${scratch:-}"
}
