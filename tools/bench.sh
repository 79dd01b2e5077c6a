#!/usr/bin/env bash
# Runs every benchmark on a release build and prints a short markdown report.
#   tools/bench.sh [build-dir] > report.md
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/share QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

"$build"/bench/keyer_bench --benchmark_format=json >"$scratch/keyer.json" 2>/dev/null
"$build"/bench/rtf_bench --benchmark_format=json >"$scratch/rtf.json" 2>/dev/null
"$build"/bench/window_bench --benchmark_format=json >"$scratch/window.json" 2>/dev/null
bench/startup.sh "$build" 5 >"$scratch/startup.md"
bench/idle.sh "$build" >"$scratch/idle.md"
"$build"/bench/first_sign_bench 30 >>"$scratch/idle.md"
"$build"/bench/sending_bench 200 >"$scratch/sending.md"

python3 - "$scratch" <<'PY'
import json, re, sys
folder = sys.argv[1]
def load(name):
    return {b["name"]: b for b in json.load(open(f"{folder}/{name}.json"))["benchmarks"]}
keyer, rtf, window = load("keyer"), load("rtf"), load("window")
rows = []
for name, label in [("BM_PlaySignSpeaker", "speaker"), ("BM_PlaySignWavePlayer", "wave player")]:
    rows.append((f"Rendering signs ({label})", f"{keyer[name]['x_real_time']:.0f}× real time"))
for n in ("10000", "100000"):
    b = window[f"BM_TransmitText/{n}/iterations:1"]
    rows.append((f"Start on a {int(n):,}-character text", f"{b['real_time'] / 1000:.1f} s, {b['x_real_time']:.0f}× real time"))
for op in ("WriteRtf", "ReadRtf"):
    for mb in ("1", "5"):
        b = rtf[f"BM_{op}/{mb}"]
        unit = b["time_unit"]
        ms = b["real_time"] / {"ns": 1e6, "us": 1e3, "ms": 1}[unit]
        rows.append((f"{op} of {mb} MB", f"{ms:.0f} ms"))
click = window["BM_ClickToFirstSample/manual_time"]
rows.append(("Click to first sample handed to the device", f"{click['real_time']:.0f} µs (+ one device period, 10.7 ms)"))
busy = window["BM_InputWhileSounding/iterations:1"]
rows.append(("Input handled while a transmission sounds (an event every 10 ms, 5 s)",
             f"p50 {busy['p50_ms']:.3f} ms, p99 {busy['p99_ms']:.3f} ms, max {busy['max_ms']:.2f} ms"))
startup = open(f"{folder}/startup.md").read().splitlines()[2:]
shown = sorted(int(r.split("|")[2]) for r in startup)
rss = sorted(float(r.split("|")[3]) for r in startup)
rows.append(("Start to window shown (median of 5)", f"{shown[len(shown) // 2]} ms"))
rows.append(("Resident memory after start (median of 5)", f"{rss[len(rss) // 2]:.1f} MB"))
print("| measure | result |")
print("|---|---|")
for measure, result in rows:
    print(f"| {measure} | {result} |")
print(open(f"{folder}/idle.md").read(), end="")
print(open(f"{folder}/sending.md").read(), end="")
PY
echo
bench/export.sh "$build"
