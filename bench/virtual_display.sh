# Sourced by the benchmarks that run the real trainer: starts Xvfb on a free-looking
# display number and waits for it. Sets display and xvfb (its pid).
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
