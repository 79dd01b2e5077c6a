#!/usr/bin/env bash
# The trainer as a screen reader meets it: on a virtual display, with a private session bus
# and the accessibility bus, accessibility_walk.py reads and drives the main window and the
# copy practice window over the bus; the sound is recorded by SDL's disk driver and checked
# to the sample afterwards.
#   accessibility_e2e.sh KELVO CHECK KEY_TABLE SCRATCH_PARENT
# Exits 77 (skipped) when Xvfb, xdotool, dbus-daemon, the accessibility bus launcher or
# Python's pyatspi is missing.
set -uo pipefail

readonly SKIPPED=77
readonly PYTHON=/usr/bin/python3 # Debian's, which holds pyatspi
readonly BUS_LAUNCHER=/usr/libexec/at-spi-bus-launcher
kelvo=${1:-}
check=${2:-}
key_table=${3:-}
scratch_parent=${4:-}
if [[ -z $kelvo || -z $check || -z $key_table || -z $scratch_parent ]]; then
    echo "usage: $0 KELVO CHECK KEY_TABLE SCRATCH_PARENT" >&2
    exit 2
fi
here=$(dirname "$(realpath "$0")")
source "$here/virtual_display.sh"
kelvo=$(realpath -m "$kelvo")
check=$(realpath -m "$check")
key_table=$(realpath -m "$key_table")
scratch_parent=$(realpath -m "$scratch_parent")

skip() {
    echo "SKIPPED: $*"
    exit $SKIPPED
}
for tool in Xvfb xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[[ -x $BUS_LAUNCHER ]] || skip "the accessibility bus (at-spi2-core) is not installed"
"$PYTHON" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

mkdir -p "$scratch_parent"
scratch=$(mktemp -d "$scratch_parent/accessibility.XXXXXX")
groups=() # process groups started here, each ended as a whole
passed=0
cleanup() {
    local i
    for ((i = ${#groups[@]} - 1; i >= 0; i--)); do
        kill -- "-${groups[i]}" 2>/dev/null && wait "${groups[i]}" 2>/dev/null
    done
    stop_virtual_display # the display last
    if ((passed)); then
        rm -rf "$scratch"
    else
        echo "recording and logs kept in $scratch"
    fi
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}

# In the background, as a process group of its own: sets started_pid.
#   spawn LOG COMMAND...
spawn() {
    local log=$1
    shift
    setsid "$@" >"$log" 2>&1 &
    started_pid=$!
    groups+=("$started_pid")
}

# Everything the programs write goes to the scratch home, never the real one.
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER AT_SPI_BUS_ADDRESS

start_virtual_display "$scratch" setsid || fail "no virtual display"

# A session bus of our own, and on it the accessibility bus, as a desktop session has them.
# The launcher reads its settings from the system's data folders.
spawn "$scratch/session-bus.log" dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$XDG_RUNTIME_DIR/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
for _ in $(seq 300); do
    [[ -S $XDG_RUNTIME_DIR/bus ]] && break
    sleep 0.1
done
[[ -S $XDG_RUNTIME_DIR/bus ]] || fail "no session bus: $(cat "$scratch/session-bus.log")"
spawn "$scratch/a11y-bus.log" env XDG_DATA_DIRS=/usr/local/share:/usr/share \
    "$BUS_LAUNCHER" --launch-immediately

# No tone files from the machine's data folders.
recording=$scratch/sound.raw
: >"$recording"
spawn "$scratch/kelvo.log" env XDG_DATA_DIRS="$scratch/no-system-data" QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$recording" \
    "$kelvo"
kelvo_pid=$started_pid

"$key_table" >"$scratch/keys.tsv" || fail "the key table could not be printed"
"$PYTHON" "$here/accessibility_walk.py" "$kelvo_pid" "$recording" "$check" "$scratch/keys.tsv"
walk=$?

# The trainer ended through File > Exit, by itself and without an error.
for _ in $(seq 200); do
    kill -0 "$kelvo_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$kelvo_pid" 2>/dev/null; then
    echo "FAILED: the trainer still runs after File > Exit"
    walk=1
else
    wait "$kelvo_pid"
    status=$?
    ((status == 0)) || { echo "FAILED: the trainer ended with status $status"; walk=1; }
fi

# What sounded: "A" pressed by its action at tempo 80 (dot 50 ms) and at 90 (dot 40 ms),
# then the one group of the copy practice at that tempo.
history=$XDG_DATA_HOME/kelvo/practice.tsv
sent=""
[[ -s $history ]] && IFS=$'\t' read -r _ _ _ _ _ sent _ < <(tail -n1 "$history")
expected=(--text 50 a --text 40 a)
[[ -n $sent ]] && expected+=(--text 40 "${sent,,} ")
if "$check" check "$recording" --tone 800 "${expected[@]}"; then
    echo "ok      the recording holds what the actions sounded: ${expected[*]}"
else
    echo "FAILED  the recording is not what the actions sounded: ${expected[*]}"
    walk=1
fi
if ((walk != 0)); then
    echo "the trainer's output:"
    cat "$scratch/kelvo.log"
    exit 1
fi
passed=1
echo "passed"
