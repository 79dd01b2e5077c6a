#!/usr/bin/env python3
"""Checks a recording of live keying against the marks that were held.

    sending_tones.py RECORDING PERIOD_SAMPLES HELD_MS...

Every tone of the recording (signed 16-bit mono at 48 kHz; a silence is 48 or more zero
samples) must be one held mark in turn: its length, less the 5 ms fall that follows a
release, within [held - SLACK_MS, held + two device periods + SLACK_MS]: the sidetone is
rendered two periods ahead. Prints what it
measured; exits 1 when a tone is missing, extra, or off.
"""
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
    recording, period = sys.argv[1], int(sys.argv[2])
    held = [float(ms) for ms in sys.argv[3:]]
    data = open(recording, "rb").read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    found = tones(samples)
    period_ms = 2 * period * 1000.0 / RATE  # the sidetone's lead
    ok = len(found) == len(held)
    print("device period %d samples (%.2f ms); tolerance +%.2f/-%d ms" %
          (period, period_ms / 2, period_ms + SLACK_MS, SLACK_MS))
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
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
