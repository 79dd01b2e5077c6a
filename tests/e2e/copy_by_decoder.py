#!/usr/bin/env python3
"""Copies a recording with a decoder we did not write (multimon-ng's MORSE_CW).

    copy_by_decoder.py compare RECORDING EXPECTED LEAST
        says how much of the expected text it got: the share of the expected characters
        that the fewest edits leave in place; exits 1 below LEAST (0 to 1).
    copy_by_decoder.py decode RECORDING FROM_BYTE
        prints what it copies from that place of the recording on.
RECORDING: raw 16-bit mono at 48000 Hz, as SDL's disk driver writes it."""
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


def decode(recording, from_byte=0):
    samples = array.array("h")
    with open(recording, "rb") as f:
        f.seek(from_byte - from_byte % 2)
        samples.frombytes(f.read())
    # A second of silence after the end lets the decoder finish its last character.
    raw = resample(samples).tobytes() + bytes(2 * OUT_RATE)
    decoded = subprocess.run(["multimon-ng", "-q", "-t", "raw", "-a", "MORSE_CW", "-"],
                             input=raw, capture_output=True, check=True).stdout.decode()
    return " ".join(decoded.split())


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "decode":
        print(decode(sys.argv[2], int(sys.argv[3])))
        return 0
    if len(sys.argv) != 5 or sys.argv[1] != "compare":
        print(__doc__, file=sys.stderr)
        return 2
    recording, expected, least = sys.argv[2], " ".join(sys.argv[3].split()), float(sys.argv[4])
    got = decode(recording)
    match = difflib.SequenceMatcher(None, expected, got, autojunk=False)
    share = sum(b.size for b in match.get_matching_blocks()) / len(expected)
    print(f"sent:    {expected}\ndecoded: {got}\nshare:   {share:.3f} (least {least})")
    return 0 if share >= least else 1


if __name__ == "__main__":
    sys.exit(main())
