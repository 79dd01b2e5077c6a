#!/usr/bin/env python3
"""Random input against the running trainer: typed keys at a quick typist's pace, clicks on
sign keys, menus and the Help window opened and closed, Start on a short text and Escape,
all as real X events from xdotool. After each sequence the editor's text and the recorded
sound, decoded back to characters, must equal what a model of the sequence predicts:
nothing lost, reordered, overlapped or cut short.

Called by kelvo_e2e.sh with the display, the trainer's window and its recording ready:
    random_input.py WINDOW_ID PID OX OY RECORDING SEED SEQUENCES BUSY_FROM
From sequence BUSY_FROM on, three busy loops compete for the processor.
"""
import array
import os
import random
import subprocess
import sys
import time

MORSE = {
    "a": ".-", "b": "-...", "c": "-.-.", "d": "-..", "e": ".", "f": "..-.", "g": "--.",
    "h": "....", "i": "..", "j": ".---", "k": "-.-", "l": ".-..", "m": "--", "n": "-.",
    "o": "---", "p": ".--.", "q": "--.-", "r": ".-.", "s": "...", "t": "-", "u": "..-",
    "v": "...-", "w": ".--", "x": "-..-", "y": "-.--", "z": "--..", "1": ".----",
    "2": "..---", "3": "...--", "4": "....-", "5": ".....", "6": "-....", "7": "--...",
    "8": "---..", "9": "----.", "0": "-----",
}
DECODE = {code: char for char, code in MORSE.items()}
RATE = 48000
MS = RATE // 1000

# Client-area centres of the sign keys: four rows like a PC keyboard.
ROWS = [(84, 4, "1234567890"), (116, 20, "qwertyuiop"), (148, 36, "asdfghjkl"), (180, 52, "zxcvbnm")]
KEYS = {c: (left + 48 * i + 20, top + 12) for top, left, row in ROWS for i, c in enumerate(row)}
EDITOR_END = (200, 68)  # below the one line of text: the cursor goes to its end
START = (260, 64)
MENUS = {"File": 18, "Help": 107}


class Failure(Exception):
    pass


class Trainer:
    def __init__(self, window, pid, ox, oy, recording):
        self.window, self.pid, self.ox, self.oy, self.recording = window, pid, ox, oy, recording

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=True)

    def at(self, point):
        return ["mousemove", "--window", self.window, self.ox + point[0], self.oy + point[1]]

    def click(self, point):
        self.xdo(*self.at(point), "sleep", "0.05", "click", "1")

    def type_keys(self, text, delays):
        """Types the text with its own pause (seconds) before each key after the first."""
        args = []
        for i, c in enumerate(text):
            if i:
                args += ["sleep", f"{delays[i]:.3f}"]
            args += ["key", "--clearmodifiers", "space" if c == " " else c]
        self.xdo(*args)

    def visible_windows(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                             capture_output=True, text=True).stdout.split()
        return [w for w in out if w != str(self.window)]

    def wait_for(self, predicate, what, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate():
                return
            time.sleep(0.05)
        raise Failure(f"{what} did not happen within {timeout} s")

    def open_and_close_menu(self, name):
        self.xdo("mousemove", "--window", self.window, MENUS[name], self.oy // 2, "sleep", "0.05",
                 "click", "1")
        self.wait_for(lambda: self.visible_windows(), f"the {name} menu opening")
        # Closed as it was opened, by its title: Escape would leave the menu bar waiting
        # for a letter, as menu bars do, and the next keys would go there.
        self.xdo("click", "1")
        self.wait_for(lambda: not self.visible_windows(), f"the {name} menu closing")

    def open_and_close_help(self):
        self.xdo("mousemove", "--window", self.window, MENUS["Help"], self.oy // 2, "sleep",
                 "0.05", "click", "1")
        self.wait_for(lambda: self.visible_windows(), "the Help menu opening")
        self.xdo("key", "Down", "sleep", "0.2", "key", "Return")  # its first item, "Help"
        self.wait_for(lambda: self.help_window(), "the Help window showing")
        # No window manager here: the focus is given by hand, as to any new window.
        self.xdo("windowfocus", "--sync", self.help_window(), "sleep", "0.1", "key", "Escape")
        self.wait_for(lambda: not self.visible_windows(), "the Help window closing")
        self.xdo("windowfocus", "--sync", self.window)

    def help_window(self):
        for w in self.visible_windows():
            name = subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                  text=True).stdout.strip()
            if name == "Help":
                return w
        return None

    def editor_text(self):
        """The editor's one line, through the primary selection of a triple click. An
        empty line selects nothing and leaves the mark of our own in place."""
        mark = "\x01nothing selected"
        # xclip keeps the selection in a process of its own until it is read once or taken.
        subprocess.run(["xclip", "-i", "-selection", "primary", "-loops", "1"], input=mark,
                       text=True, check=True)
        self.xdo(*self.at(EDITOR_END), "click", "--repeat", "3", "--delay", "60", "1")
        time.sleep(0.2)
        text = subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True,
                              text=True).stdout
        if text == mark:
            text = ""
        self.click(EDITOR_END)  # the selection goes, the cursor at the end again
        return text

    def size(self):
        return os.path.getsize(self.recording) // 2


def tones(samples):
    """(start, length) of each tone in samples: runs of sound, silences of a millisecond
    or more dividing them."""
    spans, start, last = [], None, None
    for i, v in enumerate(samples):
        if v:
            if start is None or i - last > MS:
                if start is not None:
                    spans.append((start, last + 1 - start))
                start = i
            last = i
    if start is not None:
        spans.append((start, last + 1 - start))
    return spans


def read(recording, first):
    with open(recording, "rb") as f:
        f.seek(first * 2)
        a = array.array("h")
        a.frombytes(f.read())
    return a


def decode(spans):
    """Characters of the tones; every tone and gap checked against the start-up timing."""
    chars, code, problems = [], "", []
    for n, (start, length) in enumerate(spans):
        ms = length / MS
        if abs(ms - 50) <= 1.5:
            code += "."
        elif abs(ms - 150) <= 1.5:
            code += "-"
        else:
            problems.append(f"tone {n} lasts {ms:.1f} ms")
            code += "?"
        if n + 1 < len(spans):
            gap = (spans[n + 1][0] - start - length) / MS
            if abs(gap - 50) <= 1.5:
                continue
            if gap < 150 - 1.5:
                problems.append(f"gap after tone {n} lasts {gap:.1f} ms")
        chars.append(DECODE.get(code, "*"))
        code = ""
    if code:
        chars.append(DECODE.get(code, "*"))
    return "".join(chars), problems


class Model:
    """What the trainer must do: the editor's text, and the characters sounded in order."""

    def __init__(self):
        self.text, self.sound = "", ""

    def typed(self, c):
        self.text += c
        if c != " ":
            self.sound += c

    def clicked(self, c):
        self.sound += c

    def started(self):
        self.sound += self.text.replace(" ", "")


def make_sequence(rng):
    steps = []
    for _ in range(rng.randint(2, 5)):
        kind = rng.choices(["type", "click", "menu", "help", "start"], [5, 3, 1, 1, 1])[0]
        if kind == "type":
            word = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz0123456789 ")
                           for _ in range(rng.randint(1, 6)))
            steps.append(("type", word, [rng.uniform(0.010, 0.150) for _ in word]))
        elif kind == "click":
            steps.append(("click", rng.choice(list(KEYS))))
        elif kind == "menu":
            steps.append(("menu", rng.choice(list(MENUS))))
        else:
            steps.append((kind,))
    if rng.random() < 0.2:
        steps.append(("escape",))
    return steps


def run_sequence(t, rng, number):
    model = Model()
    # A fresh line, and the cursor in the editor.
    t.click(EDITOR_END)
    t.xdo("key", "End", "shift+Home", "BackSpace")
    first = t.size()
    steps = make_sequence(rng)
    stopped = False
    in_editor = True
    for step in steps:
        kind = step[0]
        if kind == "type":
            if not in_editor:
                t.click(EDITOR_END)
                in_editor = True
            t.type_keys(step[1], step[2])
            for c in step[1]:
                model.typed(c)
        elif kind == "click":
            t.click(KEYS[step[1]])
            model.clicked(step[1])
            in_editor = False
        elif kind == "menu":
            t.open_and_close_menu(step[1])
        elif kind == "help":
            t.open_and_close_help()
            in_editor = False
        elif kind == "start":
            if len(model.text) < 2:
                continue  # refused with a message box: not what this test is about
            t.click(START)
            model.started()
            in_editor = False
        elif kind == "escape":
            t.xdo("key", "Escape")
            stopped = True
    described = " ".join(s[0] if len(s) == 1 else f"{s[0]}:{s[1]!r}" for s in steps)
    # Wait on what can be seen: the tones the model expects, then a quiet moment.
    want = sum(len(MORSE[c]) for c in model.sound)
    deadline = time.monotonic() + 60
    while not stopped and time.monotonic() < deadline:
        if len(tones(read(t.recording, first))) >= want:
            break
        time.sleep(0.2)
    quiet_since, seen = time.monotonic(), -1
    while time.monotonic() < deadline:
        count = len(tones(read(t.recording, first)))
        if count != seen:
            seen, quiet_since = count, time.monotonic()
        elif time.monotonic() - quiet_since > 0.8:
            break
        time.sleep(0.1)
    heard, problems = decode(tones(read(t.recording, first)))
    text = t.editor_text()
    report = f"sequence {number}: {described}\n    model sound {model.sound!r}, heard {heard!r}\n" \
             f"    model text {model.text!r}, editor {text!r}"
    if text != model.text:
        raise Failure("typed text lost or misplaced\n" + report)
    if stopped:
        # Escape cut the sound somewhere: what was heard is a beginning of the model's,
        # its last character perhaps cut short.
        whole = heard[:-1] if heard else heard
        if not model.sound.startswith(whole):
            raise Failure("the sound before Escape is not the model's\n" + report)
    else:
        if problems:
            raise Failure("signs overlapped or were cut short: " + "; ".join(problems[:3]) +
                          "\n" + report)
        if heard != model.sound:
            raise Failure("the sound is not the model's\n" + report)
    print(report.splitlines()[0] + " -> ok", flush=True)


def main():
    window, pid, ox, oy, recording, seed, sequences, busy_from = sys.argv[1:9]
    seed, sequences, busy_from = int(seed), int(sequences), int(busy_from)
    print(f"seed {seed} (replay: KELVO_RANDOM_SEED={seed})", flush=True)
    rng = random.Random(seed)
    t = Trainer(window, int(pid), int(ox), int(oy), recording)
    busy = []
    try:
        for n in range(sequences):
            if n == busy_from:
                print("three busy loops from here on", flush=True)
                busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(3)]
            run_sequence(t, rng, n)
    except (Failure, subprocess.CalledProcessError) as e:
        print(f"FAILED (seed {seed}): {e}", flush=True)
        return 1
    finally:
        for p in busy:
            p.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
