#!/usr/bin/env bash
# Exporting sound from the command line, as a learner does it for a phone: the same ~60 kB
# text to MP3 at 11025 Hz by `kelvo --export` and, when it is installed, by ebook2cw
# (24 wpm, 800 Hz: the same dot of 50 ms), timed in the same run; WAV at 48000 Hz as a
# multiple of real time; the peak memory of each export and of a 1 MB text's.
# Prints a markdown table.
#   bench/export.sh [build-dir]
set -euo pipefail
build=${1:-build}
kelvo=$build/trainer/kelvo
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The same words every time: common English, some ham radio, digits and punctuation.
python3 - "$scratch" <<'PY'
import random, sys
words = ("the of and to in is was that for with as on by at from his her they this which be had "
         "not are but have one all were when we there can an your more if out so said what up its "
         "about into them than time only could new these two may first then do any like my now over "
         "such radio morse code signal station antenna power report weather name qth rst 599 73 88 "
         "cq de k ar sk tu fb om hr wx temp 25c ur es hope cuagn").split()
def text(size, seed):
    r, lines, line, total = random.Random(seed), [], [], 0
    while total < size:
        w = r.choice(words) + (r.choice(",.?/") if r.random() < 0.05 else "")
        line.append(w)
        if sum(len(x) + 1 for x in line) > 60:
            lines.append(" ".join(line)); total += len(lines[-1]) + 1; line = []
    return "\n".join(lines) + "\n"
open(f"{sys.argv[1]}/text.txt", "w").write(text(60000, 7))
open(f"{sys.argv[1]}/big.txt", "w").write(text(1000000, 8))
PY

# Runs a command; prints its wall-clock seconds and peak resident memory in MB.
measure() {
    /usr/bin/time -f '%e %M' -o "$scratch/time" "$@" >"$scratch/out" 2>&1
    awk '{printf "%s %.1f", $1, $2 / 1024}' "$scratch/time"
}

words=$(wc -w <"$scratch/text.txt")
bytes=$(wc -c <"$scratch/text.txt")
read -r wav_s wav_mb <<<"$(measure "$kelvo" --export "$scratch/text.txt" "$scratch/text.wav")"
# Mono, 16 bit: two bytes a sample.
audio_s=$(python3 -c "import os; print((os.path.getsize('$scratch/text.wav') - 44) / 96000)")
rm -f "$scratch/text.wav"
read -r mp3_s mp3_mb <<<"$(measure "$kelvo" --export "$scratch/text.txt" "$scratch/text.mp3" --rate 11025)"
if command -v ebook2cw >/dev/null; then
    read -r eb_s eb_mb <<<"$(cd "$scratch" && measure ebook2cw -w 24 -f 800 -s 11025 -o eb text.txt)"
    eb_audio=$(grep -o 'total time: [0-9:]*' "$scratch/out" | awk -F'[: ]+' '{print $3 * 3600 + $4 * 60 + $5}')
fi
read -r big_s big_mb <<<"$(measure "$kelvo" --export "$scratch/big.txt" "$scratch/big.flac" --rate 8000)"

x() { python3 -c "print(f'{$1 / $2:.0f}')"; }
echo "| export ($bytes bytes, $words words) | time | × real time | peak memory |"
echo "|---|---|---|---|"
printf '| kelvo, WAV 48000 Hz (%.0f s of sound) | %s s | %s× | %s MB |\n' "$audio_s" "$wav_s" "$(x "$audio_s" "$wav_s")" "$wav_mb"
printf '| kelvo, MP3 11025 Hz | %s s | %s× | %s MB |\n' "$mp3_s" "$(x "$audio_s" "$mp3_s")" "$mp3_mb"
if [ -n "${eb_s:-}" ]; then
    printf '| ebook2cw -w 24 -f 800 -s 11025, MP3 (%.0f s of sound) | %s s | %s× | %s MB |\n' \
        "$eb_audio" "$eb_s" "$(x "$eb_audio" "$eb_s")" "$eb_mb"
else
    echo "| ebook2cw | not installed: not compared | | |"
fi
printf '| kelvo, a 1 MB text, FLAC 8000 Hz | %s s | | %s MB |\n' "$big_s" "$big_mb"
