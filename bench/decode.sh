#!/usr/bin/env bash
# Decoding sound files from the command line: `kelvo --decode` on exports of a text of
# about 20 minutes of Morse, as WAV at 48000 Hz and MP3 at 22050 Hz: the time, as a multiple
# of real time, the peak memory, and the character errors against the text exported.
# Prints a markdown table.
#   bench/decode.sh [build-dir]
set -euo pipefail
build=${1:-build}
kelvo=$build/trainer/kelvo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

python3 - "$scratch/text.txt" <<'PY'
import random, sys
words = ("the of and to in is was that for with as on by at from they this which be had not are "
         "but have one all were when we there can an your more if out so said what up radio morse "
         "code signal station antenna power report weather name qth rst 599 73 88 cq de k tu fb om "
         "hr wx es hope cuagn").split()
r = random.Random(11)
open(sys.argv[1], "w").write(" ".join(r.choice(words) for _ in range(600)) + "\n")
PY

# Runs a command; prints its wall-clock seconds and peak resident memory in MB.
measure() {
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" >"$scratch/out" 2>&1
    awk '{printf "%s %.1f", $1, $2 / 1024}' "$scratch/time"
}

# The same sound in both: its length from the WAV.
"$kelvo" --export "$scratch/text.txt" "$scratch/text.wav" --rate 48000 --wpm 20 >/dev/null
# Mono, 16 bit at 48000 Hz: 96000 bytes a second, after a header of less than 100.
length=$(python3 -c "import os; print(os.path.getsize('$scratch/text.wav') / 96000)")

echo "| file | sound | decoding time | × real time | peak memory | character errors |"
echo "|---|---|---|---|---|---|"
for export in "text.wav --rate 48000" "text.mp3 --rate 22050"; do
    read -r file rate_option rate <<<"$export"
    "$kelvo" --export "$scratch/text.txt" "$scratch/$file" "$rate_option" "$rate" --wpm 20 >/dev/null
    read -r seconds mb <<<"$(measure "$kelvo" --decode "$scratch/$file")"
    cp "$scratch/out" "$scratch/decoded"
    python3 - "$scratch/text.txt" "$scratch/decoded" "$file" "$rate" "$seconds" "$mb" "$length" <<'PY'
import difflib, sys
text_file, decoded_file, name, rate, seconds, mb, length = sys.argv[1:]
length = float(length)
sent = " ".join(open(text_file).read().upper().split())
lines = open(decoded_file).read().splitlines()
heard = " ".join(" ".join(lines[:-1]).split())
matcher = difflib.SequenceMatcher(None, sent, heard, autojunk=False)
errors = sum(max(i2 - i1, j2 - j1) for op, i1, i2, j1, j2 in matcher.get_opcodes() if op != "equal")
print(f"| {name}, {rate} Hz | {length:.0f} s | {seconds} s | {length / float(seconds):.0f}× | {mb} MB | "
      f"{100 * errors / len(sent):.2f} % ({lines[-1]}) |")
PY
done
