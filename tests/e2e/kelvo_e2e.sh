#!/usr/bin/env bash
# End-to-end runs of the real programs on a virtual display: real X input events from
# xdotool, the trainer's sound recorded by SDL's disk driver and checked to the sample.
#   kelvo_e2e.sh trainer KELVO CHECK SCRATCH_PARENT
#   kelvo_e2e.sh practice KELVO CHECK SCRATCH_PARENT
#   kelvo_e2e.sh band KELVO CHECK SCRATCH_PARENT      (a practice run on the air, decoded)
#   kelvo_e2e.sh drill KELVO CHECK SCRATCH_PARENT     (a callsign drill of five calls)
#   kelvo_e2e.sh unsaved KELVO CHECK SCRATCH_PARENT   (a practice run with nothing typed)
#   kelvo_e2e.sh stop KELVO CHECK SCRATCH_PARENT   (Escape and the close request; needs
#                                                  KELVO_SEND_CLOSE, the close request sender)
#   kelvo_e2e.sh random KELVO CHECK SCRATCH_PARENT (random input checked against a model;
#                                                  KELVO_RANDOM_SEED replays a run)
#   kelvo_e2e.sh sending KELVO CHECK SCRATCH_PARENT  ("PARIS" keyed on the Space bar)
#   kelvo_e2e.sh paddles KELVO CHECK SCRATCH_PARENT  (Left and Right Ctrl as iambic paddles)
#   kelvo_e2e.sh soundkey KELVO CHECK SCRATCH_PARENT ("PARIS" heard through the sound input)
#   kelvo_e2e.sh setup PAYLOAD_FOLDER CHECK SCRATCH_PARENT
#   kelvo_e2e.sh package KELVO_DEB|/ CHECK SCRATCH_PARENT
# The package run unpacks the Debian package into a scratch root, or with / takes the
# package installed on this machine, and plays its system tone file.
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick's import is missing, the setup
# run also when the payload folder has not been built, the package run when dpkg-deb is.
set -uo pipefail

readonly SKIPPED=77
mode=${1:-}
subject=${2:-}
check=${3:-}
scratch_parent=${4:-}
if [[ ! $mode =~ ^(trainer|practice|band|ladder|drill|unsaved|stop|random|sending|paddles|soundkey|setup|package)$ || -z $subject || -z $check || -z $scratch_parent ]]; then
    echo "usage: $0 trainer|practice|band|ladder|drill|unsaved|stop|random|sending|paddles|soundkey|setup|package KELVO|PAYLOAD_FOLDER|KELVO_DEB CHECK SCRATCH_PARENT" >&2
    exit 2
fi

# Paths given relative to where the test was started still hold in other folders.
subject=$(realpath -m "$subject")
check=$(realpath -m "$check")
scratch_parent=$(realpath -m "$scratch_parent")

skip() {
    echo "SKIPPED: $*"
    exit $SKIPPED
}

fail_early() {
    echo "FAILED: $*"
    exit 1
}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if [[ $mode == random || $mode == sending || $mode == paddles || $mode == soundkey ]]; then
    for tool in python3 xclip; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
fi
if [[ $mode == setup && ! -x $subject/setup ]]; then
    skip "no setup payload at $subject (build the target payload)"
fi
if [[ $mode == package && $subject != / ]]; then
    command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
    [[ -f $subject ]] || fail_early "no package $subject"
fi

# --- scratch folder, processes and the end of the run ------------------------------------

source "$(dirname "$(realpath "$0")")/virtual_display.sh"

mkdir -p "$scratch_parent"
scratch=$(mktemp -d "$scratch_parent/$mode.XXXXXX")
pids=()
passed=0

cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
    done
    stop_virtual_display # the display last
    if ((passed)); then
        rm -rf "$scratch"
    else
        echo "recordings, screenshots and logs kept in $scratch"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    [[ -n ${DISPLAY:-} ]] && import -window root "$scratch/failure.png" 2>/dev/null
    exit 1
}

# Everything the programs write goes to the scratch home, never the real one.
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No tone files from the machine's data folders, unless a run asks for them.
export XDG_DATA_DIRS=$scratch/no-system-data
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
export QT_QPA_PLATFORM=xcb
# The disk driver writes the samples the program queues, in the format it opened
# (signed 16-bit, mono, 48 kHz), and silence while nothing is queued, at about the pace
# of a real device (one period, then a pause of the period's length in whole ms).
export SDL_AUDIODRIVER=disk
unset SDL_DISKAUDIODELAY

start_virtual_display "$scratch" || fail "no virtual display"

# --- helpers that drive the programs ---------------------------------------------------

# Starts a program in the background, in a folder, with its own recording and log.
#   start NAME RECORDING FOLDER COMMAND... -> sets program_pid
start() {
    local name=$1 recording=$2 folder=$3
    shift 3
    (cd "$folder" && SDL_DISKAUDIOFILE=$recording exec "$@") >"$scratch/$name.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
}

# Prints the ids of the visible windows whose caption is exactly the given one
# (xdotool's own search ignores case, and the trainer's error box is "kelvo").
find_windows() {
    local caption=$1 id
    for id in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$caption" ]] && echo "$id"
    done
}

# Prints the id of the window with the caption once it shows, while the program that
# is to show it runs.
#   wait_window CAPTION PID
wait_window() {
    local caption=$1 pid=$2 id
    for _ in $(seq 600); do
        id=$(find_windows "$caption" | head -n1)
        [[ -n $id ]] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Waits until the window shows more than its background: it has painted its controls.
wait_painted() {
    for _ in $(seq 100); do
        (($(import -window "$1" -depth 8 ppm:- 2>/dev/null | convert ppm:- -format %k info: \
            2>/dev/null || echo 0) > 2)) && return 0
        sleep 0.1
    done
    fail "the window did not paint"
}

# The client area's top left within the main window, once the window has painted.
#   client_origin WINDOW -> sets ox, oy
client_origin() {
    local window=$1 found
    for _ in $(seq 60); do
        if import -window "$window" -depth 8 "ppm:$scratch/window.ppm" 2>/dev/null &&
            found=$("$check" locate "$scratch/window.ppm" 2>"$scratch/locate.log"); then
            read -r ox oy <<<"$found"
            return 0
        fi
        sleep 0.5
    done
    fail "the trainer's editor was not found in its window: $(cat "$scratch/locate.log")"
}

# Starts the trainer in the scratch folder and waits for its window to paint.
#   start_trainer KELVO RECORDING -> sets program_pid, trainer_window, ox, oy
start_trainer() {
    start kelvo "$2" "$scratch" "$1"
    trainer_window=$(wait_window Kelvo "$program_pid") ||
        fail "no trainer window: $(cat "$scratch/kelvo.log")"
    client_origin "$trainer_window"
}

# A real click at a client-area point of the window.
click() {
    local window=$1 x=$2 y=$3
    xdotool mousemove --window "$window" $((ox + x)) $((oy + y)) click 1
}

# Clicks two sign buttons, the second while the first one's sign sounds.
click_twice() {
    local window=$1 first=$2 second=$3
    local -n at1=$first at2=$second
    click "$window" "${at1[@]}"
    click "$window" "${at2[@]}"
}

# Runs an input action and waits until what it sounded is over.
#   sounding RECORDING TIMEOUT ACTION...
sounding() {
    local recording=$1 timeout=$2 offset
    shift 2
    offset=$(stat -c %s "$recording")
    "$@"
    "$check" wait "$recording" "$offset" "$timeout" || fail "after '$*': see above"
}

# Opens a menu of the menu bar with a click and picks its n-th item with the arrow keys.
#   choose_menu_item WINDOW PID X NAME N
choose_menu_item() {
    local window=$1 pid=$2 x=$3 name=$4 n=$5 menu=""
    # The menu bar lies above the client area. The keys go only once the menu shows, or
    # they would reach the window's focused button.
    xdotool mousemove --window "$window" "$x" $((oy / 2)) click 1
    for _ in $(seq 300); do
        menu=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -vx "$window" | head -n1)
        [[ -n $menu ]] && break
        sleep 0.1
    done
    [[ -n $menu ]] || fail "the $name menu did not open"
    for ((; n > 0; n--)); do
        xdotool key Down
    done
    xdotool key Return
}

# Ends the trainer with File > Exit ("File" is the menu bar's first item; after "Open ...",
# "Save as ...", "Export sound ..." and "Decode sound ..." the separator is passed over) and
# waits for it to end by itself.
exit_trainer() {
    choose_menu_item "$1" "$2" 12 File 5
    wait_exit "$2" kelvo
}

# File > "Export sound ...": the name typed into the save dialog, then the file checked
# against the model of the text, as the recording of Start is.
#   export_sound WINDOW PID FILE.wav DOT TEXT
export_sound() {
    local window=$1 pid=$2 file=$3 dot=$4 text=$5
    file_dialog "$window" "$pid" 3 "Save As" "$file"
    for _ in $(seq 300); do
        [[ -s $file ]] && break
        sleep 0.1
    done
    [[ -s $file ]] || fail "the export wrote no $file"
    # The samples of the file's data chunk, as a recording holds them.
    python3 - "$file" "$file.raw" <<'PY' || fail "$file is no wave file"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
at = 12
while data[at:at + 4] != b"data":
    at += 8 + struct.unpack("<I", data[at + 4:at + 8])[0]
size = struct.unpack("<I", data[at + 4:at + 8])[0]
open(sys.argv[2], "wb").write(data[at + 8:at + 8 + size])
PY
    "$check" check "$file.raw" --tone 800 --text "$dot" "$text" ||
        fail "the exported sound is not the model's"
}

# Waits until a window is no longer shown.
wait_closed() {
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Chooses the File menu's item N, types the file's name into the dialog it opens and
# presses Return; returns once the dialog has closed.
#   file_dialog WINDOW PID N TITLE FILE
file_dialog() {
    local window=$1 pid=$2 item=$3 title=$4 file=$5 dialog
    choose_menu_item "$window" "$pid" 12 File "$item"
    dialog=$(wait_window "$title" "$pid") || fail "no \"$title\" dialog"
    xdotool windowfocus --sync "$dialog" type --delay 12 "$file"
    xdotool key Return
    wait_closed "$dialog" || fail "the \"$title\" dialog did not close"
    # The name typed showed the dialog's list of matching files; a click where the window
    # has nothing takes the pointer back from it, which the menu bar's next click would not.
    click "$window" "${EMPTY[@]}"
}

# File > "Decode sound ...", then File > "Save as ..." until the saved text holds what the
# decoder should have put into the editor.
#   decode_sound WINDOW PID SOUND_FILE TEXT_FILE EXPECTED
decode_sound() {
    local window=$1 pid=$2 file=$3 saved=$4 expected=$5
    file_dialog "$window" "$pid" 4 "Open" "$file"
    for _ in $(seq 30); do
        file_dialog "$window" "$pid" 2 "Save As" "$saved"
        for _ in $(seq 100); do
            [[ -s $saved ]] && break
            sleep 0.1
        done
        grep -qF "$expected" "$saved" 2>/dev/null && return 0
        rm -f "$saved"
    done
    fail "the decoded text \"$expected\" never reached the editor: $(cat "$saved" 2>/dev/null)"
}

wait_exit() {
    local pid=$1 name=$2 status
    for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "$name did not end"
    wait "$pid"
    status=$?
    ((status == 0)) || fail "$name ended with status $status: $(cat "$scratch/$name.log")"
}

# The trainer's sign buttons and controls, client-area points inside them.
readonly BA=(56 160) BE=(136 128) EDITOR=(120 40) START=(260 64) LAT=(332 64) TEMPO=(440 64)
readonly SOUND_CARD=(588 20) EMPTY=(300 228)

# --- the trainer ------------------------------------------------------------------------

run_trainer() {
    local kelvo=$1 recording=$scratch/trainer.raw
    start_trainer "$kelvo" "$recording"
    local pid=$program_pid window=$trainer_window
    echo "trainer window $window, client area at $ox,$oy"

    # A click on a sign button: the Latin A.
    sounding "$recording" 30 click "$window" "${BA[@]}"
    # A click made while a sign sounds waits for it: the two follow as in a text.
    sounding "$recording" 30 click_twice "$window" BA BE
    # Keys typed into the editor; the focus starts on BA, so a click moves it there first.
    # They are typed quickly, so that each key waits for the sign before it and the
    # signs follow each other without a pause of their own.
    click "$window" "${EDITOR[@]}"
    xdotool windowfocus "$window"
    sounding "$recording" 60 xdotool type --delay 12 "hello e"
    # "Start" sends what the editor holds.
    sounding "$recording" 60 click "$window" "${START[@]}"
    # The same text exported to a file: no sound, and the window's state stays.
    export_sound "$window" "$pid" "$scratch/hello.wav" 50 "hello e"
    # That file decoded back into the editor, after what was typed; it sounds nothing.
    decode_sound "$window" "$pid" "$scratch/hello.wav" "$scratch/decoded.txt" "hello eHELLO E"
    # The tempo bar to its fastest, 30 (Home on the focused bar); it sounds nothing. The
    # training run clicked next takes it up: X keeps the events in order, and so does the
    # window's queue.
    click "$window" "${TEMPO[@]}"
    xdotool key Home
    # A whole Latin training run at that tempo, about 72 seconds.
    sounding "$recording" 300 click "$window" "${LAT[@]}"

    exit_trainer "$window" "$pid"
    "$check" check "$recording" --tone 800 --text 50 a --text 50 ae --text 50 "hello e" \
        --text 50 "hello e" --training 30 lat || fail "the trainer's sound is not the model's"
}

# --- copy practice ----------------------------------------------------------------------

# Starts the run with the focused "Start" and types a copy as soon as it is heard, while it
# sounds.
start_and_type() {
    local offset
    offset=$(stat -c %s "$recording")
    xdotool key space
    "$check" begins "$recording" "$offset" 30 || fail "the run did not start"
    xdotool type --delay 20 "$1"
}

# Starts the trainer and opens Practice > Copy practice ... ("Practice" is the menu bar's
# second item), sets the number of groups and leaves the focus on "Start".
#   open_practice KELVO RECORDING GROUPS -> sets pid, window
open_practice() {
    local practice
    start_trainer "$1" "$2"
    pid=$program_pid window=$trainer_window
    choose_menu_item "$window" "$pid" 60 Practice 1
    practice=$(wait_window "Copy practice" "$pid") || fail "no practice window"
    # Clear of the main window, whose menu ends the run below.
    xdotool windowmove "$practice" 420 390 windowfocus --sync "$practice"
    # The groups (Alt+G goes to "Groups"), then Tab to "Spacing", "Band", "S/N ladder", the
    # check box and "Start".
    xdotool key alt+g ctrl+a type "$3"
    xdotool key Tab Tab Tab Tab Tab
}

run_practice() {
    local kelvo=$1 recording=$scratch/practice.raw window pid
    local history=$XDG_DATA_HOME/kelvo/practice.tsv copy="kmr ab"
    open_practice "$kelvo" "$recording" 2
    sounding "$recording" 60 start_and_type "$copy"
    xdotool key Return # checks the copy: one line in the history
    for _ in $(seq 50); do
        [[ -s $history ]] && break
        sleep 0.1
    done
    local record sent copied groups
    record=$(tail -n1 "$history" 2>/dev/null)
    IFS=$'\t' read -r _ _ _ _ groups sent copied _ <<<"$record"
    echo "practice record: $record"
    [[ $groups == 2 && ${#sent} == 11 ]] || fail "no record of a two-group run: '$record'"
    [[ $copied == "$copy" ]] || fail "the copy typed while it sounded is '$copied'"

    exit_trainer "$window" "$pid"
    # The practice sounds its groups as the main window sounds a text: each sign with its
    # gaps, a word gap after each group.
    "$check" check "$recording" --tone 800 --text 50 "${sent,,} " ||
        fail "the practice's sound is not the model's"
}

# A run that ends with nothing typed (the learner copies on paper first) is not checked by
# itself, and checked with Return it is not saved: practice.tsv stays as it was. A run with
# a copy typed afterwards adds its own line, the only one.
run_unsaved() {
    local kelvo=$1 recording=$scratch/unsaved.raw window pid
    local history=$XDG_DATA_HOME/kelvo/practice.tsv copy="kmr" before lines
    mkdir -p "$(dirname "$history")"
    printf '%s\n' $'time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy' \
        $'2026-12-15T10:00:00Z\tLat\t21.8\t21.8\t1\tKMRSU\tKMRSU\t100.0' >"$history"
    before=$(cat "$history")
    open_practice "$kelvo" "$recording" 1
    sounding "$recording" 60 xdotool key space
    # Longer than the 5 s after which a typed copy is checked by itself. Nothing may come
    # of it; a slow machine could only hide a fault here, never fail a sound trainer.
    sleep 7
    [[ $(cat "$history") == "$before" ]] ||
        fail "the run with nothing typed was checked by itself and saved: $(tail -n1 "$history")"
    xdotool key Return # checks the empty copy: the groups show, nothing is saved

    # Another run, with a copy: its line shows that the Return above has been handled.
    xdotool key alt+g Tab Tab Tab Tab Tab
    sounding "$recording" 60 start_and_type "$copy"
    xdotool key Return
    for _ in $(seq 100); do
        [[ $(wc -l <"$history") -ge 3 ]] && break
        sleep 0.1
    done
    lines=$(wc -l <"$history")
    echo "practice.tsv after the runs:"
    cat "$history"
    ((lines == 3)) || fail "practice.tsv holds $lines lines, not the 2 before and the typed run's"
    [[ $(head -n2 "$history") == "$before" ]] || fail "the lines before were changed"
    local copied
    IFS=$'\t' read -r _ _ _ _ _ _ copied _ <<<"$(tail -n1 "$history")"
    [[ $copied == "$copy" ]] || fail "the added line is not the typed run's: copied '$copied'"
    exit_trainer "$window" "$pid"
}

# A copy practice run on the air: +10 dB in 2500 Hz with slow fading, 25 groups. A decoder
# we did not write copies the recording and must get most of the groups the history says
# were sent. multimon-ng copies such a band clean at 100 %, but its threshold does not
# follow fading: with a fade of 20 % of the power it copies 95-99.6 % (measured on exports
# of 40 groups, six seeds), with a full Rayleigh fade 85-95 %. The check asks for 90 %, so an
# unlucky fade does not fail a sound band, while a band that buries its station fails.
run_practice_band() {
    local kelvo=$1 recording=$scratch/band.raw window pid
    local history=$XDG_DATA_HOME/kelvo/practice.tsv
    open_practice "$kelvo" "$recording" 25
    # The "Band conditions" page: its QSB "Slow" at a depth of 20 %; the S/N stays at its
    # +10 dB. Changing a detail turns the band on ("Custom").
    xdotool key ctrl+Tab ctrl+Tab
    xdotool key alt+q Down
    xdotool key alt+e ctrl+a type 20
    xdotool key Tab
    xdotool key ctrl+shift+Tab ctrl+shift+Tab
    xdotool key alt+g Tab Tab Tab Tab Tab
    sounding "$recording" 240 start_and_type "x"
    xdotool key Return
    for _ in $(seq 100); do
        [[ -s $history ]] && break
        sleep 0.1
    done
    local record sent conditions
    record=$(tail -n1 "$history" 2>/dev/null)
    echo "practice record: $record"
    IFS=$'\t' read -r _ _ _ _ _ sent _ _ conditions <<<"$record"
    [[ $conditions == "S/N +10 dB in 2500 Hz, QSB slow 20%, filter 500 Hz" ]] ||
        fail "the run's conditions are '$conditions'"
    exit_trainer "$window" "$pid"
    python3 "$(dirname "$0")/copy_by_decoder.py" compare "$recording" "$sent" 0.90 ||
        fail "the decoder copied less than 90 % of the run"
}

# The S/N ladder through keys: two runs of two groups, each copied wrong, so each run after
# the first is heard 2 dB stronger; the history's conditions say so.
run_ladder() {
    local kelvo=$1 recording=$scratch/ladder.raw window pid
    local history=$XDG_DATA_HOME/kelvo/practice.tsv
    open_practice "$kelvo" "$recording" 2
    # Back past "Focus on weak characters" to the ladder, Space to tick it, and on to
    # "Start". Not its shortcut: a box's shortcut ticks it only 100 ms later, and the Space
    # on "Start" could come first.
    xdotool key shift+Tab shift+Tab space Tab Tab
    local run snrs=()
    for run in 1 2; do
        sounding "$recording" 60 start_and_type "x"
        xdotool key Return
        for _ in $(seq 100); do
            (($(wc -l <"$history" 2>/dev/null || echo 0) > run)) && break
            sleep 0.1
        done
        local record conditions
        record=$(tail -n1 "$history" 2>/dev/null)
        echo "ladder run $run: $record"
        IFS=$'\t' read -r _ _ _ _ _ _ _ _ conditions <<<"$record"
        [[ $conditions =~ ^"S/N ladder, S/N "([-+][0-9]+)" dB in 2500 Hz" ]] ||
            fail "ladder run $run has the conditions '$conditions'"
        snrs+=("${BASH_REMATCH[1]}")
        # Back to "Start" from the copy: "Groups" (Alt+G), then past the settings.
        xdotool key alt+g Tab Tab Tab Tab Tab
    done
    ((snrs[1] == snrs[0] + 2)) || fail "after a run copied wrong at ${snrs[0]} dB came ${snrs[1]} dB"
    exit_trainer "$window" "$pid"
}

# --- callsign drill ---------------------------------------------------------------------

# An attempt of five calls from 20 WPM in steps of 2, heard through the recording: each
# call is copied by a decoder we did not write and typed back, the third with its last
# letter wrong. The score callsigns.tsv keeps is the rule's for what was sent and typed.
run_drill() {
    local kelvo=$1 recording=$scratch/drill.raw drill history=$XDG_DATA_HOME/kelvo/callsigns.tsv
    start_trainer "$kelvo" "$recording"
    local window=$trainer_window pid=$program_pid
    choose_menu_item "$window" "$pid" 60 Practice 3
    drill=$(wait_window "Callsign drill" "$pid") || fail "no drill window"
    xdotool windowmove "$drill" 420 200 windowfocus --sync "$drill"
    wait_painted "$drill"
    # The number of calls (Alt+N), then Tab past pitch, its check box, the calls' source, the
    # portable calls and the band to "Start".
    xdotool key alt+n ctrl+a type 5
    xdotool key Tab Tab Tab Tab Tab Tab
    local calls=() typed=() offset call answer
    offset=$(stat -c %s "$recording")
    xdotool key space
    for i in 0 1 2 3 4; do
        "$check" wait "$recording" "$offset" 30 || fail "call $((i + 1)) did not sound"
        call=$(python3 "$(dirname "$0")/copy_by_decoder.py" decode "$recording" "$offset")
        [[ $call =~ ^[A-Z0-9/]+$ ]] || fail "call $((i + 1)) was copied as '$call'"
        answer=$call
        if ((i == 2)); then # the last letter wrong
            [[ ${call: -1} == Q ]] && answer=${call%?}X || answer=${call%?}Q
        fi
        calls+=("$call")
        typed+=("$answer")
        echo "call $((i + 1)): heard $call, typed $answer"
        offset=$(stat -c %s "$recording")
        xdotool type --delay 30 "${answer,,}"
        xdotool key Return
    done
    for _ in $(seq 100); do
        [[ -s $history ]] && break
        sleep 0.1
    done
    local record score
    record=$(tail -n1 "$history" 2>/dev/null)
    echo "drill record: $record"
    IFS=$'\t' read -r _ score _ <<<"$record"
    local expected
    expected=$(python3 - "${calls[@]}" -- "${typed[@]}" <<'RULE'
import sys
args = sys.argv[1:]
sent, typed = args[: args.index("--")], args[args.index("--") + 1 :]
wpm, total = 20, 0
for s, t in zip(sent, typed):
    wrong = sum(a != b for a, b in zip(s, t))  # same lengths here: one letter replaced
    full = 2 * len(s) * 5 * wpm
    total += full if wrong == 0 else round(full / (5 * wrong)) if wrong <= 3 else 0
    wpm += 2 if wrong == 0 else -2
print(total)
RULE
)
    [[ $score == "$expected" ]] || fail "callsigns.tsv holds score '$score', the rule gives $expected"

    # A second attempt, from "Start", which has the focus again: F6 sounds the first call
    # again, it is answered right, and Escape ends the attempt while the second call sounds.
    # It is saved as partly done, one call of one right, and not for the top list.
    offset=$(stat -c %s "$recording")
    xdotool key space
    "$check" wait "$recording" "$offset" 30 || fail "the second attempt's call did not sound"
    call=$(python3 "$(dirname "$0")/copy_by_decoder.py" decode "$recording" "$offset")
    offset=$(stat -c %s "$recording")
    xdotool key F6
    "$check" wait "$recording" "$offset" 30 || fail "F6 did not sound the call again"
    local again
    again=$(python3 "$(dirname "$0")/copy_by_decoder.py" decode "$recording" "$offset")
    echo "second attempt: heard $call, after F6 $again"
    [[ $again == "$call" ]] || fail "F6 sounded '$again' after the call '$call'"
    offset=$(stat -c %s "$recording")
    xdotool type --delay 30 "${call,,}"
    xdotool key Return
    "$check" begins "$recording" "$offset" 30 || fail "the second call did not begin"
    xdotool key Escape
    for _ in $(seq 100); do
        (($(wc -l <"$history") >= 3)) && break
        sleep 0.1
    done
    record=$(tail -n1 "$history")
    echo "drill record: $record"
    local right sent top partial
    IFS=$'\t' read -r _ _ right sent _ _ _ top partial <<<"$record"
    [[ "$right $sent $top $partial" == "1 1 no yes" ]] ||
        fail "the attempt ended with Escape was saved as '$record'"
    exit_trainer "$window" "$pid"
}

# --- stopping a run, closing the window ---------------------------------------------------

# Waits until the recording, which the device writes as it plays, has grown by SECONDS of
# sound past a byte: time as the sound counts it, however slow the machine.
#   recorded_past RECORDING FROM_BYTE SECONDS
recorded_past() {
    local want=$(($2 + $(awk -v s="$3" 'BEGIN { printf "%d", s * 48000 * 2 }')))
    for _ in $(seq 600); do
        (($(stat -c %s "$1") >= want)) && return 0
        sleep 0.1
    done
    fail "the recording did not grow by $3 s"
}

# Presses Escape 1.5 s of sound into a run started by the action; the sound must end within
# 300 ms of the key, without a click, and the trainer must sound the next click at once.
#   escape_run WINDOW RECORDING ACTION...
escape_run() {
    local window=$1 recording=$2 offset
    shift 2
    offset=$(stat -c %s "$recording")
    "$@"
    recorded_past "$recording" "$offset" 1.5
    offset=$(stat -c %s "$recording")
    xdotool key Escape
    # Long enough past the key for any sound the stop failed to end to be in the file.
    recorded_past "$recording" "$offset" 1.0
    "$check" ends "$recording" "$offset" 300 || fail "Escape did not end the run: see above"
    sounding "$recording" 30 click "$window" "${BA[@]}"
}

run_stop() {
    local kelvo=$1 recording=$scratch/stop.raw
    start_trainer "$kelvo" "$recording"
    local pid=$program_pid window=$trainer_window

    click "$window" "${EDITOR[@]}"
    xdotool windowfocus "$window"
    sounding "$recording" 60 xdotool type --delay 12 "paris paris"
    escape_run "$window" "$recording" click "$window" "${START[@]}"
    escape_run "$window" "$recording" click "$window" "${LAT[@]}"
    [[ $(xdotool getwindowname "$window") == Kelvo ]] || fail "the trainer went away"

    # The close request in the middle of a training run ends the program within a second.
    local before
    before=$(stat -c %s "$recording")
    click "$window" "${LAT[@]}"
    recorded_past "$recording" "$before" 1.5
    "$KELVO_SEND_CLOSE" "$window" || fail "the close request could not be sent"
    local waited=0
    while kill -0 "$pid" 2>/dev/null && ((waited < 10)); do
        sleep 0.1
        ((waited++))
    done
    kill -0 "$pid" 2>/dev/null && fail "the trainer still runs a second after the close request"
    wait "$pid" || fail "the trainer ended with status $?: $(cat "$scratch/kelvo.log")"
    echo "the trainer ended within $((waited * 100)) ms of the close request"
}

# --- random input against a model ---------------------------------------------------------

# Sequences of typed keys, clicks, menus, the Help window, Start and Escape; the last ones
# beside three busy loops. The seed is printed; KELVO_RANDOM_SEED replays it.
run_random() {
    local kelvo=$1 recording=$scratch/random.raw
    start_trainer "$kelvo" "$recording"
    local pid=$program_pid window=$trainer_window
    local seed=${KELVO_RANDOM_SEED:-$(((RANDOM << 15) | RANDOM))}
    local sequences=${KELVO_RANDOM_SEQUENCES:-50}
    python3 "$(dirname "${BASH_SOURCE[0]}")/random_input.py" "$window" "$pid" "$ox" "$oy" \
        "$recording" "$seed" "$sequences" $((sequences * 4 / 5)) ||
        fail "random input: see above (seed $seed)"
    exit_trainer "$window" "$pid"
}

# --- sending practice -------------------------------------------------------------------

# Practice > "Sending practice ..." ("Practice" is the menu bar's second item, this its
# second entry), moved aside and made the active window.
#   open_sending_practice WINDOW PID -> sets sending
open_sending_practice() {
    choose_menu_item "$1" "$2" 60 Practice 2
    sending=$(wait_window "Sending practice" "$2") || fail "no sending practice window"
    xdotool windowmove "$sending" 420 200 windowfocus --sync "$sending"
    for _ in $(seq 50); do
        [[ $(xdotool getactivewindow 2>/dev/null) == "$sending" ]] && break
        xdotool windowactivate "$sending" 2>/dev/null
        sleep 0.1
    done
}

# Practice > "Sending practice ..." ("Practice" is the menu bar's second item, this its
# second entry); "PARIS" keyed on the Space bar at 10 WPM (a dot of 120 ms) by one xdotool
# process, so the marks are as even as it can make them; Return checks. At 15 WPM a busy
# machine held xdotool's sleeps back by up to 36 ms, and the first element gap grew to
# nearly a character gap's length. The tones must
# be where the key was held, the history must hold "PARIS".
run_sending() {
    local kelvo=$1 recording=$scratch/sending.raw window pid sending
    local history=$XDG_DATA_HOME/kelvo/sending.tsv
    # The disk driver writes a recording, which opening it again would start afresh: it
    # keeps the period it opened with (512 samples, 10.67 ms) rather than the short one live
    # keying asks a real device for. It waits whole milliseconds per period; 11 ms keep it
    # a little slower than real time, so the recording holds what the sidetone rendered
    # for the key's times.
    local period=512
    export SDL_DISKAUDIODELAY=11
    start_trainer "$kelvo" "$recording"
    pid=$program_pid window=$trainer_window
    open_sending_practice "$window" "$pid"
    # The marks of P A R I S, and the gaps after them: 1 dot within a character, 3 after.
    local marks=(1 3 3 1 1 3 1 3 1 1 1 1 1 1) ends=(0 0 0 1 0 1 0 0 1 0 1 0 0 1) held=()
    local args=() i dot=120
    for i in "${!marks[@]}"; do
        held+=($((marks[i] * dot)))
        # --delay 0: xdotool otherwise waits 12 ms after each key of its own.
        args+=(keydown --delay 0 space sleep "$(printf '0.%03d' $((marks[i] * dot)))")
        args+=(keyup --delay 0 space)
        args+=(sleep "$(printf '0.%03d' $(((1 + 2 * ends[i]) * dot)))")
    done
    local offset
    offset=$(stat -c %s "$recording")
    xdotool "${args[@]}"
    # Return once the last mark has sounded out.
    "$check" wait "$recording" "$offset" 30 || fail "the keying sounded nothing"
    xdotool key Return
    for _ in $(seq 100); do
        [[ -n $(tail -n1 "$history" 2>/dev/null | cut -f7) ]] && break
        sleep 0.1
    done
    cp "$recording" "$scratch/keyed.raw"
    local record
    record=$(tail -n1 "$history" 2>/dev/null)
    echo "sending record: $record"
    [[ $(cut -f7 <<<"$record") == PARIS ]] || fail "the history does not hold PARIS"
    python3 "$(dirname "${BASH_SOURCE[0]}")/sending_tones.py" "$scratch/keyed.raw" "$period" \
        800 "${held[@]}" || fail "the sidetone does not follow the key"
    exit_trainer "$window" "$pid"
}

# Sending practice and its keyer at 10 WPM (a dot of 120 ms), keyed with
# Left and Right Ctrl as a keyboard paddle adapter sends them. Each case holds the paddles
# by one xdotool process, lets what the keyer sends sound out and checks it (Return); the
# history holds the decoded text, and the recording every element and gap against the
# keyer's model and the main window's tone shape.
run_paddles() {
    local kelvo=$1 recording=$scratch/paddles.raw pid sending
    local history=$XDG_DATA_HOME/kelvo/sending.tsv
    export SDL_DISKAUDIODELAY=11 # as in run_sending
    start_trainer "$kelvo" "$recording"
    pid=$program_pid
    open_sending_practice "$trainer_window" "$pid"
    # Free keying (the exercise box's first item), Iambic B (the key box's third), 10 WPM;
    # through the labels' shortcuts, as a keyboard user sets them.
    xdotool key --delay 80 alt+e Home alt+k Home Down Down alt+s
    xdotool key --delay 80 Home shift+End 1 0 Tab
    # The paddles by their key codes: given the name Control_R, xdotool presses Left Ctrl
    # first, as the Control modifier it takes the key to need, and squeezes both.
    local dot=120 lines=1 LEFT_CTRL=37 RIGHT_CTRL=105
    # Return checks what was keyed; its line in the history shows it has been.
    check_keying() {
        xdotool key Return
        lines=$((lines + 1))
        for _ in $(seq 100); do
            (($(wc -l <"$history" 2>/dev/null || echo 0) >= lines)) && break
            sleep 0.1
        done
    }
    # keyer_case NAME EXPECTED SIGNS XDOTOOL-STEPS...: the steps press and release the
    # paddles; EXPECTED is the decoded text, SIGNS its dots and dashes in order.
    keyer_case() {
        local name=$1 expected=$2 signs=$3 offset record
        shift 3
        offset=$(stat -c %s "$recording")
        xdotool "$@"
        "$check" wait "$recording" "$offset" 30 || fail "$name: the keyer sounded nothing"
        check_keying
        record=$(tail -n1 "$history" 2>/dev/null)
        echo "$name: $(cut -f4,7 <<<"$record")"
        [[ $(cut -f7 <<<"$record") == "$expected" ]] ||
            fail "$name: keyed '$(cut -f7 <<<"$record")', not '$expected'"
        "$check" keyed "$recording" "$offset" "$dot" "$signs" || fail "$name: the timing is off"
        xdotool key Return # the next text
    }
    # How long the paddles are held is the input itself: each release lies in the middle of
    # the stretch in which it gives the expected signs, at least 120 ms (a dot) from either
    # end, so a loaded machine delaying a key by less than that changes nothing. Dashes
    # start every 480 ms, dots every 240 ms.
    local down=(keydown --delay 0) up=(keyup --delay 0)
    keyer_case "B, Right Ctrl alone" O "---" "${down[@]}" $RIGHT_CTRL sleep 1.2 \
        "${up[@]}" $RIGHT_CTRL
    keyer_case "B, Left Ctrl alone" H "...." "${down[@]}" $LEFT_CTRL sleep 0.84 \
        "${up[@]}" $LEFT_CTRL
    # A squeeze let go in the middle of the second element: mode B sends one more.
    keyer_case "B, squeeze from Left" R ".-." "${down[@]}" $LEFT_CTRL sleep 0.06 \
        "${down[@]}" $RIGHT_CTRL sleep 0.42 "${up[@]}" $LEFT_CTRL "${up[@]}" $RIGHT_CTRL
    keyer_case "B, squeeze from Right" K "-.-" "${down[@]}" $RIGHT_CTRL sleep 0.18 \
        "${down[@]}" $LEFT_CTRL sleep 0.42 "${up[@]}" $RIGHT_CTRL "${up[@]}" $LEFT_CTRL
    xdotool key --delay 80 alt+k Up # Iambic A
    keyer_case "A, squeeze from Left" A ".-" "${down[@]}" $LEFT_CTRL sleep 0.06 \
        "${down[@]}" $RIGHT_CTRL sleep 0.42 "${up[@]}" $RIGHT_CTRL "${up[@]}" $LEFT_CTRL
    keyer_case "A, squeeze from Right" N "-." "${down[@]}" $RIGHT_CTRL sleep 0.18 \
        "${down[@]}" $LEFT_CTRL sleep 0.42 "${up[@]}" $LEFT_CTRL "${up[@]}" $RIGHT_CTRL
    # "Reverse paddles" through its shortcut, which toggles the box 100 ms later: "[" is
    # keyed until it sounds a dash, then what it keyed is checked and a new text begun.
    xdotool key alt+r
    local swapped=0 offset
    for _ in $(seq 20); do
        offset=$(stat -c %s "$recording")
        xdotool key bracketleft
        "$check" wait "$recording" "$offset" 30 || fail "'[' sounded nothing"
        if "$check" keyed "$recording" "$offset" "$dot" - >/dev/null; then
            swapped=1
            break
        fi
    done
    ((swapped)) || fail "Reverse paddles did not swap the paddles"
    check_keying
    xdotool key Return
    keyer_case "A reversed, Left Ctrl alone" O "---" "${down[@]}" $LEFT_CTRL sleep 1.2 \
        "${up[@]}" $LEFT_CTRL
    keyer_case "A reversed, Right Ctrl alone" H "...." "${down[@]}" $RIGHT_CTRL sleep 0.84 \
        "${up[@]}" $RIGHT_CTRL
    exit_trainer "$trainer_window" "$pid"
}

# Within 3 % of the keyed figure, and of the one decimal the history keeps it to.
#   near VALUE WANTED
near() {
    awk -v v="$1" -v w="$2" 'BEGIN { d = v - w; if (d < 0) d = -d; exit !(d <= 0.03 * w + 0.05) }'
}

# A key of the learner's own heard through the sound input: SDL's disk driver captures a
# recording of an oscillator keying "PARIS" at 15 WPM in noise 10 dB under the tone
# (keyed_sound.py), paced as a device would deliver it. The key is chosen with the
# keyboard, free keying; the decoded text is read through the clipboard (Tab to it, Ctrl+A,
# Ctrl+C) until it shows PARIS; Return checks. The history must hold PARIS keyed with
# "sound", with the recording's speed, dash/dot ratio and gaps; kelvo sounds nothing.
run_soundkey() {
    local kelvo=$1 recording=$scratch/soundkey.raw input=$scratch/keyed-input.raw pid
    local history=$XDG_DATA_HOME/kelvo/sending.tsv figures
    figures=$(python3 "$(dirname "${BASH_SOURCE[0]}")/keyed_sound.py" "$input") ||
        fail "the keyed sound was not made"
    # One period, then a pause of 11 ms: a little slower than real time, as a device may be.
    export SDL_DISKAUDIODELAY=11 SDL_DISKAUDIOFILEIN=$input
    start_trainer "$kelvo" "$recording"
    pid=$program_pid
    open_sending_practice "$trainer_window" "$pid"
    # Free keying (the exercise box's first item); the key box's fifth item, which opens
    # the input and starts the capture; then Tab past the input's controls to the text.
    xdotool key --delay 80 alt+e Home alt+k Home Down Down Down Down
    xdotool key --delay 80 Tab Tab Tab Tab
    local decoded="" started=$SECONDS
    while ((SECONDS - started < 60)); do
        xdotool key --delay 40 ctrl+a ctrl+c
        decoded=$(timeout 5 xclip -o -selection clipboard 2>/dev/null | tr -d '[:space:]')
        [[ $decoded == PARIS ]] && break
        kill -0 "$pid" 2>/dev/null || fail "the trainer ended: $(cat "$scratch/kelvo.log")"
        sleep 0.3
    done
    echo "decoded as heard: '$decoded' after $((SECONDS - started)) s"
    [[ $decoded == PARIS ]] || fail "the decoded text did not show PARIS"
    xdotool key Return
    for _ in $(seq 100); do
        [[ -n $(tail -n1 "$history" 2>/dev/null | cut -f7) ]] && break
        sleep 0.1
    done
    local record
    record=$(tail -n1 "$history" 2>/dev/null)
    echo "sending record: $record"
    [[ $(cut -f7 <<<"$record") == PARIS ]] || fail "the history does not hold PARIS"
    [[ $(cut -f4 <<<"$record") == sound ]] || fail "the history's key is not \"sound\""
    local wanted got names=(WPM dash/dot "element gap" "character gap") i
    read -ra wanted <<<"$figures"
    IFS=$'\t' read -ra got <<<"$(cut -f9-12 <<<"$record")"
    for i in 0 1 2 3; do
        echo "${names[i]}: ${got[i]:-none}, keyed ${wanted[i]}"
        near "${got[i]:-0}" "${wanted[i]}" || fail "${names[i]} is off the recording's"
    done
    exit_trainer "$trainer_window" "$pid"
    # No sidetone: the playback recording holds nothing but silence.
    [[ -z $(tr -d '\0' <"$recording" | head -c1) ]] || fail "kelvo sounded a tone of its own"
}

# --- setup, and the trainer it installs -------------------------------------------------

# A key's value in a desktop entry, its string escapes (\s \n \t \r \\) undone.
#   entry_value FILE KEY
entry_value() {
    local value out="" c i
    value=$(sed -n "s/^$2=//p" "$1" | head -n1)
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [[ $c == \\ ]] && ((i + 1 < ${#value})); then
            ((i++))
            case ${value:i:1} in
            s) c=' ' ;;
            n) c=$'\n' ;;
            t) c=$'\t' ;;
            r) c=$'\r' ;;
            *) c=${value:i:1} ;;
            esac
        fi
        out+=$c
    done
    printf '%s' "$out"
}

# Splits an Exec value into the words of the command: blanks divide, double quotes
# hold blanks, and inside them a backslash takes the next character as it is. Field
# codes are dropped, since nothing is passed; "%%" is a percent sign.
#   exec_words VALUE -> sets words
exec_words() {
    local value=$1 word="" quoted=0 have=0 c i
    words=()
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if ((quoted)) && [[ $c == \\ ]]; then
            ((i++))
            word+=${value:i:1}
        elif [[ $c == '"' ]]; then
            quoted=$((!quoted))
            have=1
        elif [[ $c == ' ' ]] && ((!quoted)); then
            ((have)) && words+=("$word")
            word="" have=0
        else
            word+=$c
            have=1
        fi
    done
    ((have)) && words+=("$word")
    local kept=() w
    for w in "${words[@]}"; do
        [[ $w =~ ^%[a-zA-Z]$ ]] || kept+=("${w//%%/%}")
    done
    words=("${kept[@]}")
}

run_setup() {
    local payload=$scratch/payload recording=$scratch/installed.raw window box entry
    # Setup deletes its payload, so it runs from a copy.
    cp -a "$subject" "$payload"
    mkdir -p "$HOME/Desktop"

    start setup /dev/null "$scratch" "$payload/setup"
    local pid=$program_pid
    window=$(wait_window Setup "$pid") || fail "no setup window: $(cat "$scratch/setup.log")"
    ox=0 oy=0
    wait_painted "$window"
    click "$window" 94 160 # "Start"
    box=$(wait_window Info "$pid") || fail "no success box: $(cat "$scratch/setup.log")"
    xdotool windowfocus --sync "$box" key Return
    wait_exit "$pid" setup

    local lib=$HOME/.local/lib/kelvo tones=$XDG_DATA_HOME/kelvo
    cmp "$subject/12345670.ke_" "$lib/kelvo" || fail "the trainer is not installed"
    [[ -x $lib/kelvo ]] || fail "the installed trainer cannot be run"
    local n
    for n in 1 2 4 8; do
        cmp "$subject/1234567$n.ke_" "$tones/ringin$n.wav" || fail "ringin$n.wav is not installed"
        [[ ! -e $payload/1234567$n.ke_ ]] || fail "the payload 1234567$n.ke_ was left behind"
    done
    [[ ! -e $payload/12345670.ke_ ]] || fail "the payload 12345670.ke_ was left behind"
    for entry in "$HOME/Desktop/Kelvo.desktop" "$XDG_DATA_HOME/applications/Kelvo/Kelvo.desktop"; do
        [[ -x $entry ]] || fail "no runnable desktop entry $entry"
        if command -v desktop-file-validate >/dev/null; then
            desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
        fi
    done

    # The installed trainer, started as a desktop would start it from the menu entry.
    local words folder
    [[ $(entry_value "$HOME/Desktop/Kelvo.desktop" Exec) == $(entry_value "$entry" Exec) ]] ||
        fail "the two desktop entries start different commands"
    exec_words "$(entry_value "$entry" Exec)"
    folder=$(entry_value "$entry" Path)
    ((${#words[@]})) || fail "no Exec line in $entry"
    [[ ${words[0]} == "$lib/kelvo" ]] || fail "the entry runs ${words[0]}, not $lib/kelvo"
    [[ -z $folder || ${folder%/} == "$lib" ]] || fail "the entry runs in $folder, not $lib"
    start kelvo "$recording" "${folder:-$HOME}" "${words[@]}"
    pid=$program_pid
    window=$(wait_window Kelvo "$pid") || fail "the installed trainer shows no window"
    client_origin "$window"
    sounding "$recording" 30 click "$window" "${BA[@]}"
    # Sound-card mode plays the installed tone file: 400 Hz at the start-up tone.
    # The window takes the clicks in order: once the key's tone is on the recording, an
    # error box of the mode switch would already show.
    click "$window" "${SOUND_CARD[@]}"
    sounding "$recording" 30 click "$window" "${BA[@]}"
    if [[ -n $(find_windows kelvo) ]]; then
        fail "the installed trainer reports an error in sound-card mode"
    fi
    exit_trainer "$window" "$pid"
    "$check" check "$recording" --tone 800 --text 50 a --tone 400 --text 50 a ||
        fail "the installed trainer's sound is not the model's"
}

# --- the Debian package's trainer ---------------------------------------------------------

run_package() {
    local root=$subject recording=$scratch/package.raw window
    if [[ $root == / ]]; then
        unset XDG_DATA_DIRS # the default: /usr/local/share:/usr/share
    else
        root=$scratch/root
        dpkg-deb -x "$subject" "$root" || fail "cannot unpack $subject"
        export XDG_DATA_DIRS=$root/usr/share
    fi
    [[ -x $root/usr/bin/kelvo ]] || fail "no $root/usr/bin/kelvo"
    # An empty home: no tone files of a per-user install.
    [[ -z $(ls -A "$XDG_DATA_HOME") ]] || fail "the home is not empty"

    start kelvo "$recording" "$HOME" "$root/usr/bin/kelvo"
    local pid=$program_pid
    window=$(wait_window Kelvo "$pid") || fail "no trainer window: $(cat "$scratch/kelvo.log")"
    client_origin "$window"
    # Sound-card mode plays the system's tone file: 400 Hz at the start-up tone.
    # As in the setup run: the box would show before the key's tone is recorded.
    click "$window" "${SOUND_CARD[@]}"
    sounding "$recording" 30 click "$window" "${BA[@]}"
    [[ -z $(find_windows kelvo) ]] || fail "the trainer reports an error in sound-card mode"
    exit_trainer "$window" "$pid"
    "$check" check "$recording" --tone 400 --text 50 a ||
        fail "the package's trainer does not play the system tone file"
}

case $mode in
trainer) run_trainer "$subject" ;;
practice) run_practice "$subject" ;;
band) run_practice_band "$subject" ;;
ladder) run_ladder "$subject" ;;
drill) run_drill "$subject" ;;
unsaved) run_unsaved "$subject" ;;
stop) run_stop "$subject" ;;
random) run_random "$subject" ;;
sending) run_sending "$subject" ;;
paddles) run_paddles "$subject" ;;
soundkey) run_soundkey "$subject" ;;
setup) run_setup ;;
package) run_package ;;
esac
passed=1
echo "passed"
