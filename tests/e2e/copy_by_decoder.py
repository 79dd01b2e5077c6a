#!/usr/bin/env python3
"""Copies a recording with a decoder we did not write (multimon-ng's MORSE_CW) and says how
much of the expected text it got: the share of the expected characters that the fewest
edits leave in place.

    copy_by_decoder.py RECORDING EXPECTED LEAST
RECORDING: raw 16-bit mono at 48000 Hz, as SDL's disk driver writes it. Exits 1 below LEAST
(0 to 1)."""
import array
import difflib
import subprocess
import sys

IN_RATE, OUT_RATE = 48000, 22050  # multimon-ng reads raw sound at 22050 Hz


def resample(samples):
    # Linear interpolation: the tone (500-1600 Hz) is far below either rate's limit.
    out = array.array("h")
    step = IN_RATE / OUT_RATE
    n = int((len(samples) - 1) / step)
    for i in range(n):
        x = i * step
        k = int(x)
        f = x - k
        out.append(int(round(samples[k] * (1 - f) + samples[k + 1] * f)))
    return out


def main():
    recording, expected, least = sys.argv[1], " ".join(sys.argv[2].split()), float(sys.argv[3])
    samples = array.array("h")
    with open(recording, "rb") as f:
        samples.frombytes(f.read())
    # A second of silence after the end lets the decoder finish its last character.
    raw = resample(samples).tobytes() + bytes(2 * OUT_RATE)
    decoded = subprocess.run(["multimon-ng", "-q", "-t", "raw", "-a", "MORSE_CW", "-"],
                             input=raw, capture_output=True, check=True).stdout.decode()
    got = " ".join(decoded.split())
    match = difflib.SequenceMatcher(None, expected, got, autojunk=False)
    share = sum(b.size for b in match.get_matching_blocks()) / len(expected)
    print(f"sent:    {expected}\ndecoded: {got}\nshare:   {share:.3f} (least {least})")
    return 0 if share >= least else 1


if __name__ == "__main__":
    sys.exit(main())
