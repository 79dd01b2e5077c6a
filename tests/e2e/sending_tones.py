#!/usr/bin/env python3
"""Checks a recording of live keying against the marks that were held.

    sending_tones.py RECORDING PERIOD_SAMPLES TONE_HZ HELD_MS...

Every tone of the recording (signed 16-bit mono at 48 kHz; a silence is 48 or more zero
samples) must be one held mark in turn: its length, less the 5 ms fall that follows a
release, within [held - SLACK_MS, held + one device period + SLACK_MS]: a tone starts with
the next period the device takes, and what was rendered ahead of a release and not yet
taken is taken back. Prints what it measured; exits 1 when a tone is missing, extra, or
off, or when a sample jumps further than a full-level sine of the tone can: a click.
"""
import math
import struct
import sys

RATE = 48000
FALL = RATE * 5 // 1000
# What lies between a key held and its tone that is neither the device nor the sidetone:
# xdotool's own sleeps and the X server and the window's event loop passing the press and
# the release on, each of which a loaded machine may hold back by a few milliseconds.
SLACK_MS = 10


def tones(samples):
    found, start, zeros = [], None, 0
    for i, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = i
            zeros = 0
        elif start is not None:
            zeros += 1
            if zeros >= 48:
                found.append((start, i - zeros + 1 - start))
                start, zeros = None, 0
    if start is not None:
        found.append((start, len(samples) - zeros - start))
    return found


def main():
    recording, period, tone_hz = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    held = [float(ms) for ms in sys.argv[4:]]
    data = open(recording, "rb").read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    found = tones(samples)
    period_ms = period * 1000.0 / RATE
    ok = len(found) == len(held)
    print("device period %d samples (%.2f ms); tolerance +%.2f/-%d ms" %
          (period, period_ms, period_ms + SLACK_MS, SLACK_MS))
    for i, (start, length) in enumerate(found):
        ms = (length - FALL) * 1000.0 / RATE
        want = held[i] if i < len(held) else None
        good = want is not None and want - SLACK_MS <= ms <= want + period_ms + SLACK_MS
        ok = ok and good
        print("tone %2d at %8.1f ms: %6.1f ms held %s %s" %
              (i + 1, start * 1000.0 / RATE, ms, "?" if want is None else "%.0f" % want,
               "ok" if good else "OFF"))
    if len(found) != len(held):
        print("%d tones, %d marks held" % (len(found), len(held)))
    # The steepest a sine of the tone's frequency gets at full level (16000), and a little.
    limit = 2 * math.pi * tone_hz / RATE * 16000 * 1.05
    steps = [abs(samples[i] - samples[i - 1]) for i in range(1, len(samples))]
    worst = max(range(len(steps)), key=steps.__getitem__) if steps else 0
    if steps and steps[worst] > limit:
        print("a click at %.1f ms: a step of %d (a %g Hz tone makes at most %d)" %
              ((worst + 1) * 1000.0 / RATE, steps[worst], tone_hz, limit))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
