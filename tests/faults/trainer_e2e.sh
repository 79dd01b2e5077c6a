#!/usr/bin/env bash
# The real trainer on a virtual display, in a fault: it starts, a click on a key works and
# it ends cleanly through "Exit".
#   trainer_e2e.sh no-sound-device|broken-tone-files|unwritable-home KELVO
# Exits 77, which CTest counts as skipped, when Xvfb or xdotool is missing.
set -euo pipefail

case_name=$1
kelvo=$2

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

scratch=$(mktemp -d)
source "$(dirname "$(realpath "$0")")/../e2e/virtual_display.sh"
trainer_pid=
cleanup() {
    [ -n "$trainer_pid" ] && kill -KILL "$trainer_pid" 2>/dev/null
    stop_virtual_display
    chmod -R u+w "$scratch" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- the trainer's stderr:"
    cat "$scratch/stderr" 2>/dev/null || true
    exit 1
}

start_virtual_display "$scratch" || fail "no virtual display"
export QT_QPA_PLATFORM=xcb

# Places in the main window, from its top left corner: the controls' own places plus the
# menu bar, about 18 pixels. Each is the middle of its control, so a few pixels more or
# less in the menu bar do not matter.
menu_bar=18
click() { # x y, in the client area
    xdotool mousemove --window "$window" "$1" $(($2 + menu_bar)) click 1
}
click_key_a() { click 56 160; }
click_sound_card() { click 588 20; }
click_speaker() { click 464 20; }

start_trainer() {
    "$kelvo" 2>"$scratch/stderr" &
    trainer_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kelvo$' | head -n 1) ||
        fail "the main window did not appear"
    # Its first paint: more than the background shows.
    for _ in $(seq 100); do
        (($(import -window "$window" -depth 8 ppm:- 2>/dev/null | convert ppm:- -format %k info: \
            2>/dev/null || echo 0) > 2)) && return 0
        sleep 0.1
    done
    fail "the main window did not paint"
}

# Every window named like the program, the main window and any message box.
visible_windows() {
    xdotool search --onlyvisible --name '^kelvo$' 2>/dev/null | wc -l
}

expect_running() {
    kill -0 "$trainer_pid" 2>/dev/null || fail "the trainer ended: $1"
}

# File > Exit, then the program must end by itself with status 0.
exit_through_the_menu() {
    xdotool mousemove --window "$window" 20 $((menu_bar / 2)) click 1
    # The keys go only once the menu shows, or they would reach the window's focused button.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --pid "$trainer_pid" 2>/dev/null | grep -qvx "$window" && break
        sleep 0.1
    done
    xdotool key Up Return # the last item of the menu: "Exit"
    for _ in $(seq 100); do
        kill -0 "$trainer_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$trainer_pid" 2>/dev/null && fail "the trainer did not end after File > Exit"
    local status=0
    wait "$trainer_pid" || status=$?
    trainer_pid=
    [ "$status" -eq 0 ] || fail "the trainer ended with status $status"
}

# SDL's disk driver writes what the trainer plays to a file: a tone shows as samples that
# are not zero, after the given offset. Waits for it up to 10 s, a loaded machine's worst.
sounded_after() {
    for _ in $(seq 100); do
        [ "$(tail -c "+$(($1 + 1))" "$scratch/sound.raw" | tr -d '\0' | head -c 1 | wc -c)" -eq 1 ] &&
            return 0
        sleep 0.1
    done
    return 1
}
sound_size() {
    stat -c %s "$scratch/sound.raw" 2>/dev/null || echo 0
}

mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$scratch/runtime"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/sound.raw"

case "$case_name" in
no-sound-device)
    export SDL_AUDIODRIVER=no-such-driver
    start_trainer
    click_key_a
    # The menu's Exit below is handled after the click: a trainer that fell over on the
    # key cannot end through it.
    expect_running "after a click on a key"
    exit_through_the_menu
    [ "$(wc -l <"$scratch/stderr")" -eq 1 ] || fail "not one line on stderr"
    grep -qE '^kelvo: no sound device \(.+\); playing silently$' "$scratch/stderr" ||
        fail "no warning about the sound device"
    ;;
broken-tone-files)
    mkdir -p "$XDG_DATA_HOME/kelvo"
    for f in ringin1 ringin2 ringin4 ringin8; do
        head -c 5000 /dev/urandom >"$XDG_DATA_HOME/kelvo/$f.wav"
    done
    start_trainer
    click_sound_card
    for _ in $(seq 50); do
        [ "$(visible_windows)" -ge 2 ] && break
        sleep 0.1
    done
    [ "$(visible_windows)" -ge 2 ] || fail "no error report for the broken tone file"
    xdotool key Return # its OK button has the focus
    for _ in $(seq 50); do
        [ "$(visible_windows)" -eq 1 ] && break
        sleep 0.1
    done
    [ "$(visible_windows)" -eq 1 ] || fail "the error report did not close"
    expect_running "after the error report"
    click_speaker # handled before the key's click below, as X and the window keep their order
    before=$(sound_size)
    click_key_a
    sounded_after "$before" || fail "a key did not sound after going back to the speaker"
    exit_through_the_menu
    ;;
unwritable-home)
    # Under a regular file: no one, root neither, can create it.
    echo x >"$scratch/file"
    export HOME="$scratch/file/home"
    unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
    start_trainer
    before=$(sound_size)
    click_key_a
    sounded_after "$before" || fail "a key did not sound"
    expect_running "after a click on a key"
    exit_through_the_menu
    ;;
*)
    echo "unknown case: $case_name" >&2
    exit 2
    ;;
esac
echo "PASS: $case_name"
