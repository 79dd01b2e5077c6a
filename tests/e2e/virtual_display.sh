# A virtual display of a test's own, sourced by the end-to-end scripts.
#
#   start_virtual_display SCRATCH [LAUNCHER...]
# Starts Xvfb (through LAUNCHER, e.g. setsid, if given), waits until it takes a client and
# sets DISPLAY and display_pid. Returns 1, with the server's log printed, when no display
# could be started.
#   stop_virtual_display
# Ends the server and waits until it has gone, so that the next test's server never meets
# one still closing its sockets.
#
# Xvfb picks a free number and writes it once it listens; a client is tried before the
# number is used, and a server that takes none is replaced. -noreset: by default the
# server starts afresh whenever its last client leaves (a probe, an xdotool call, the
# accessibility bus launcher), and a program connecting meanwhile fails with "could not
# connect to display".

display_pid=

start_virtual_display() {
    local scratch=$1 attempt
    shift
    for attempt in 1 2 3; do
        rm -f "$scratch/display"
        local _
        "$@" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
            >"$scratch/xvfb.log" 2>&1 &
        display_pid=$!
        for _ in $(seq 300); do
            [[ -s $scratch/display ]] && break
            kill -0 "$display_pid" 2>/dev/null || break
            sleep 0.1
        done
        if [[ -s $scratch/display ]]; then
            export DISPLAY=:$(head -n1 "$scratch/display")
            for _ in $(seq 50); do
                xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
                sleep 0.1
            done
        fi
        echo "the virtual display did not take a client (attempt $attempt): $(cat "$scratch/xvfb.log")"
        stop_virtual_display
    done
    return 1
}

stop_virtual_display() {
    [[ -n $display_pid ]] || return 0
    # A server started through setsid leads a process group of its own.
    kill -- "-$display_pid" 2>/dev/null || kill "$display_pid" 2>/dev/null || true
    wait "$display_pid" 2>/dev/null || true
    display_pid=
}
