#!/usr/bin/env python3
"""Writes what a sound input hears from a learner's key and oscillator, for SDL's disk
driver to capture: signed 16-bit mono at 48 kHz.

    keyed_sound.py OUT.raw [WORDS]

"PARIS" (WORDS times, a word gap of 7 dots between them; once by default) at 15 WPM (a dot of 80 ms; dashes of 3 dots, gaps of 1 and 3 dots, exactly), a
700 Hz tone whose marks rise and fall over 5 ms inside their lengths, in white noise 10 dB
under the tone in 2500 Hz, after 2 s of the noise alone and before 3 s of it. The noise
is the same every run. Prints the figures the keying has: WPM, dash/dot ratio, element
gap and character gap in dots.
"""
import math
import random
import struct
import sys

RATE = 48000
PITCH = 700
DOT_MS = 80
AMPLITUDE = 0.2
SNR_DB = 10
LEAD_S, TAIL_S = 2.0, 3.0
SIGNS = [".--.", ".-", ".-.", "..", "..."]  # P A R I S


def marks(words):
    """(start, end) of each mark in samples, and the end of the last."""
    dot = RATE * DOT_MS // 1000
    at, out = int(LEAD_S * RATE), []
    for word in range(words):
        if word:
            at += 7 * dot
        for c, sign in enumerate(SIGNS):
            for i, element in enumerate(sign):
                length = dot if element == "." else 3 * dot
                out.append((at, at + length))
                at += length + (dot if i + 1 < len(sign) else 0)
            if c + 1 < len(SIGNS):
                at += 3 * dot
    return out, at


def main():
    spans, end = marks(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    total = end + int(TAIL_S * RATE)
    signal = AMPLITUDE ** 2 / 2
    sigma = math.sqrt(signal / 10 ** (SNR_DB / 10) * (RATE / 2) / 2500)
    noise = random.Random(20261217)
    samples = [noise.gauss(0.0, sigma) for _ in range(total)]
    rise = 0.005 * RATE
    step = 2 * math.pi * PITCH / RATE
    for start, stop in spans:
        for n in range(start, stop):
            edge = min(1.0, (n - start) / rise, (stop - n) / rise)
            samples[n] += AMPLITUDE * (0.5 - 0.5 * math.cos(math.pi * edge)) * math.sin(step * n)
    data = struct.pack("<%dh" % total,
                       *(max(-32768, min(32767, round(s * 32768))) for s in samples))
    with open(sys.argv[1], "wb") as out:
        out.write(data)
    print("%g %g %g %g" % (1200 / DOT_MS, 3.0, 1.0, 3.0))


if __name__ == "__main__":
    main()
