# Sourced by the benchmarks that measure the real trainer: starts a virtual display and the
# trainer on it with a scratch home, and waits for its window.
#   start_bench_trainer BUILD [VAR=VALUE...] -> sets scratch, pid, main (the main window)
# The trainer hears SDL's dummy sound device unless the variables say otherwise. A caller
# that needs the scratch folder first makes it and sets `scratch` before the call. The
# caller's EXIT trap should call stop_bench_trainer.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/virtual_display.sh"

start_bench_trainer() {
    local build=$1
    shift
    scratch=${scratch:-$(mktemp -d)}
    start_virtual_display "$scratch" || exit 1
    env -u QT_QPA_PLATFORM HOME="$scratch" XDG_DATA_HOME="$scratch/share" \
        SDL_AUDIODRIVER=dummy "$@" "$build"/trainer/kelvo 2>/dev/null &
    pid=$!
    until main=$(xdotool search --onlyvisible --name '^Kelvo$' 2>/dev/null | head -n1); do
        sleep 0.1
    done
}

# Opens a practice window with the keys that choose it in the Practice menu, and focuses it.
#   open_bench_window KEYS TITLE -> sets window
open_bench_window() {
    sleep 1
    xdotool windowfocus --sync "$main" key $1
    until window=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n1); do
        sleep 0.1
    done
    sleep 1
    xdotool windowfocus --sync "$window"
}

# The processor time the trainer has taken, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

# "N ticks, P % of a core" for ticks used over seconds.
#   share_of_core TICKS SECONDS
share_of_core() {
    awk -v t="$1" -v s="$2" -v c="$(getconf CLK_TCK)" 'BEGIN { printf "%d ticks, %.1f %% of a core", t, 100 * t / c / s }'
}

stop_bench_trainer() {
    kill "${pid:-}" 2>/dev/null || true
    stop_virtual_display
    rm -rf "${scratch:-}"
}
