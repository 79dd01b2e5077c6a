#!/usr/bin/python3
"""The trainer as a screen reader meets it, read and driven over the accessibility bus.

  accessibility_walk.py PID RECORDING CHECK KEY_TABLE

PID is the running trainer, RECORDING the file SDL's disk driver writes its sound to,
CHECK the end-to-end checker (kelvo_e2e_check), KEY_TABLE the code book as key_table
prints it. Every check runs and says what it found; the exit status is 1 when any failed.
Waits are on what the bus or the recording shows, each with a generous deadline.
"""

import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

PID, RECORDING, CHECK, KEY_TABLE = sys.argv[1:5]
PID = int(PID)

# A menu item's action must come back within this; the rest only bounds waiting.
ACTION_LIMIT = 1.0
DEADLINE = 60.0

failures = []
passes = 0
events = []


def check(ok, what):
    global passes
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if ok:
        passes += 1
    else:
        failures.append(what)
    return bool(ok)


def on_event(event):
    try:
        source = event.source
        events.append((event.type, event.detail1, source, source.get_role(), source.get_name()))
    except GLib.Error:
        pass  # the object went away meanwhile


listener = Atspi.EventListener.new(on_event)
for kind in ("object:state-changed:showing", "object:state-changed:focused",
             "object:property-change:accessible-value"):
    listener.register(kind)


def pump(seconds=0.0):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, condition, deadline=DEADLINE):
    """Pumps events until the condition holds; None when the deadline passes."""
    end = time.monotonic() + deadline
    while True:
        pump()
        try:
            result = condition()
        except GLib.Error:
            result = None
        if result:
            return result
        if time.monotonic() > end:
            check(False, "in time: " + what)
            return None
        time.sleep(0.05)


def running():
    try:
        with open("/proc/%d/stat" % PID) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"  # a zombie has ended
    except OSError:
        return False


# --- the tree -----------------------------------------------------------------------------

def children(obj):
    try:
        return [c for c in obj if c is not None]
    except GLib.Error:
        return []


def walk(obj):
    yield obj
    for child in children(obj):
        yield from walk(child)


def states(obj):
    return obj.getState()


def showing(obj):
    return states(obj).contains(pyatspi.STATE_SHOWING)


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(obj, name):
    """Runs the named action and returns how long the call took to come back."""
    action = obj.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            start = time.monotonic()
            try:
                action.doAction(i)
            except GLib.Error as error:
                print("        (the call ended with: %s)" % error.message, flush=True)
            return time.monotonic() - start
    raise LookupError("%s has no action %s" % (obj.name, name))


def find(root, predicate):
    for obj in walk(root):
        if predicate(obj):
            return obj
    return None


def refresh(obj):
    obj.clear_cache()  # names and values change; read them afresh


def extents(obj):
    e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def top_level(name):
    for window in children(app):
        if window.name == name and showing(window):
            return window
    return None


def unnamed_controls(window):
    """Shown objects that take the focus or have an action, yet have no name."""
    missing = []
    for obj in walk(window):
        if not showing(obj):
            continue
        focusable = states(obj).contains(pyatspi.STATE_FOCUSABLE)
        if (focusable or action_names(obj)) and not obj.name.strip():
            missing.append("%s (%s, under %s)" % (obj.getRoleName(), action_names(obj),
                                                  obj.parent.getRoleName() if obj.parent else ""))
    return missing


# --- sound --------------------------------------------------------------------------------

def sounding(action, what):
    """Runs the action and waits until what it sounded is over."""
    offset = os.path.getsize(RECORDING)
    action()
    done = subprocess.run([CHECK, "wait", RECORDING, str(offset), "60"]).returncode == 0
    check(done, "%s sounds, and ends" % what)


# --- X windows, for the keys a user types -------------------------------------------------

def x_window(title):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(PID), "--name",
                          "^%s$" % re.escape(title)], capture_output=True, text=True).stdout
    ids = out.split()
    return ids[0] if ids else None


def press_keys(title, *keys):
    window = x_window(title)
    if window is None:
        return False
    subprocess.run(["xdotool", "windowfocus", window])
    subprocess.run(["xdotool", "key", "--delay", "60", *keys])
    return True


def tab_round(title, most):
    """Presses Tab in the window up to `most` times: the role and name of each object that
    takes the focus, until the focus is back on the first."""
    focused = []
    for _ in range(most):
        events.clear()
        press_keys(title, "Tab")
        got = wait_for("the focus to move on Tab", lambda: [
            e for e in events if e[0] == "object:state-changed:focused" and e[1] == 1],
            deadline=10)
        if not got:
            break
        if focused and (got[-1][3], got[-1][4]) == focused[0]:
            break
        focused.append((got[-1][3], got[-1][4]))
    return focused


def announcements():
    """What was announced since the events were last cleared: notifications that showed."""
    return [e[4] for e in events if e[0] == "object:state-changed:showing" and e[1] == 1
            and e[3] == Atspi.Role.NOTIFICATION]


# --- start ---------------------------------------------------------------------------------

Atspi.set_timeout(4000, -1)  # a call that hangs in the program ends on our side


def trainer_ended():
    """True once the trainer has exited (a zombie until the script reaps it)."""
    try:
        with open("/proc/%d/stat" % PID) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True


def the_app():
    if trainer_ended():
        raise SystemExit("FAILED: the trainer ended before it reached the bus")
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == PID:
            return candidate
    return None


app = wait_for("the trainer on the bus", the_app)
if app is None:
    sys.exit(1)
main = wait_for("the main window on the bus",
                lambda: find(app, lambda o: o.getRoleName() == "frame" and o.name == "Kelvo"))
if main is None:
    sys.exit(1)
pump(0.5)

# --- the main window ----------------------------------------------------------------------

missing = unnamed_controls(main)
check(not missing, "every shown control of the main window that takes the focus or has an "
      "action has a name" + ("; without one: " + ", ".join(missing) if missing else ""))

table = {}
for line in open(KEY_TABLE, encoding="utf-8"):
    button, layout, sign, character, name, description = line.rstrip("\n").split("\t")
    table.setdefault(layout, []).append((button, sign, character, name, description))


def sign_words(sign):
    return " ".join("dash" if e == "-" else "dot" for e in sign)


def sign_keys():
    """The 45 sign keys in keyboard order: the 41 x 25 buttons row by row, less the blank
    key at the end of the digit row."""
    keys = [o for o in walk(main) if o.getRoleName() == "push button" and showing(o)
            and extents(o)[2:] == (41, 25)]
    keys.sort(key=lambda o: (extents(o)[1], extents(o)[0]))
    if len(keys) != 46:
        return None
    del keys[11]
    return keys


def check_keys(layout):
    keys = sign_keys()
    if not check(keys is not None, "46 buttons of the keyboard found (layout %s)" % layout):
        return
    wrong = []
    for obj, (button, sign, character, name, description) in zip(keys, table[layout]):
        refresh(obj)
        if obj.name != name or obj.description != description:
            wrong.append("%s is '%s' / '%s', not '%s' / '%s'"
                         % (button, obj.name, obj.description, name, description))
        # The code book's own sign, in words, and its character, apart from the table's
        # wording: the name is the character (or its word), the description opens with the
        # sign.
        if sign and not obj.description.startswith(sign_words(sign) + "."):
            wrong.append("%s does not tell its sign %s" % (button, sign))
        if not sign and "only in the Russian layout" not in obj.description:
            wrong.append("%s does not say it sounds only in the Russian layout" % button)
        if len(name) == 1 and name != character:
            wrong.append("%s is named %s, not %s" % (button, name, character))
    check(not wrong, "the 45 keys' names and descriptions match the code book in the %s "
          "layout%s" % (layout, "".join("\n        " + w for w in wrong)))


check_keys("Lat")


def key_named(name):
    return find(main, lambda o: o.getRoleName() == "push button" and o.name == name)


key_a = key_named("A")
if check(key_a is not None, 'a key named "A"'):
    sounding(lambda: print('        (the press came back after %.2f s)' % do_action(key_a, "Press")),
             'pressing "A" by its action')

# The tempo control reads the figure the window shows, and "increase" makes it faster.
tempo = find(main, lambda o: o.getRoleName() == "scroll bar" and o.name == "Tempo")
tempo_label = find(main, lambda o: o.getRoleName() == "label" and o.name == "Tempo")


def shown_tempo():
    """The figure of the label right of "Tempo", as the window shows it."""
    x, y, w, _ = extents(tempo_label)
    beside = [o for o in children(tempo_label.parent) if o.getRoleName() == "label"
              and abs(extents(o)[1] - y) < 4 and extents(o)[0] >= x + w]
    beside.sort(key=lambda o: extents(o)[0])
    refresh(beside[0])
    return int(beside[0].name)


if check(tempo is not None and tempo_label is not None, "the tempo bar and its caption"):
    value = tempo.queryValue()
    check(value.currentValue == 80 and shown_tempo() == 80,
          "the tempo bar reads %g and the window shows %d: 80 at start" % (value.currentValue,
                                                                          shown_tempo()))
    events.clear()
    do_action(tempo, "Increase")
    changed = wait_for("a value change of the tempo bar on the bus", lambda: any(
        e[0] == "object:property-change:accessible-value" and e[4] == "Tempo" for e in events))
    refresh(tempo)
    check(changed and tempo.queryValue().currentValue == 90 and shown_tempo() == 90,
          "increase: the tempo bar reads %g, the window shows %d, the change reached the bus"
          % (tempo.queryValue().currentValue, shown_tempo()))
    if key_a is not None:
        sounding(lambda: do_action(key_a, "Press"), '"A" at the faster tempo')

# The layout switch renames the keys.
switch = find(main, lambda o: o.getRoleName() == "push button" and o.name.startswith("Rus/Lat"))
if check(switch is not None, "the layout switch"):
    do_action(switch, "Press")
    first_rus = table["Rus"][0][3]
    wait_for("the keys renamed for the Russian layout",
             lambda: (refresh(main), (sign_keys() or [main])[0].name == first_rus)[1])
    check_keys("Rus")

# Spoken status: the "Speak signs" switch says what it now does, as a notification that
# shows with the text.
speak = find(main, lambda o: o.getRoleName() == "menu item" and o.name == "Speak signs")
if check(speak is not None, 'a "Speak signs" menu item'):
    events.clear()
    do_action(speak, "Press")
    spoken = wait_for("an announcement on the bus", announcements)
    if spoken:
        check(spoken[0].startswith("Signs will"), 'the switch is announced: "%s"' % spoken[0])

# --- every menu item returns at once --------------------------------------------------------

# The practice windows stay open, as a user leaves them: Escape stops their runs, it does
# not close them.
KNOWN_WINDOWS = {"Kelvo", "Copy practice", "Sending practice", "Callsign drill"}


def close_new_windows():
    """Closes what a menu item opened, as a user would: with its Cancel or OK button, or
    with Escape where it has none."""
    for window in children(app):
        if window.name in KNOWN_WINDOWS or not showing(window):
            continue
        title = window.name
        button = find(window, lambda o: o.getRoleName() == "push button"
                      and o.name in ("Cancel", "OK") and showing(o))

        def closed():
            if button is not None:
                do_action(button, "Press")
            else:
                press_keys(title, "Escape")
            end = time.monotonic() + 2
            while time.monotonic() < end:
                pump(0.1)
                refresh(window)
                if not showing(window):
                    return True
            return False
        wait_for("the window '%s' to close" % title, closed, deadline=20)


menu_items = [o for o in walk(main) if o.getRoleName() == "menu item" and "Press" in
              action_names(o) and o.parent.getRoleName() == "popup menu"]
check(len(menu_items) >= 8, "%d menu items found" % len(menu_items))
exit_item = None
for item in menu_items:
    label = "%s > %s" % (item.parent.parent.name, item.name)
    if item.name == "Exit":
        exit_item = item
        continue
    took = do_action(item, "Press")
    check(took < ACTION_LIMIT, "%s returns within %.0f s (took %.2f s)" % (label, ACTION_LIMIT,
                                                                          took))
    pump(0.3)
    close_new_windows()
    if item.name == "Speak signs":
        do_action(item, "Press")  # back as it was

# --- the copy practice window ---------------------------------------------------------------

practice = wait_for("the copy practice window", lambda: top_level("Copy practice"))
if practice is not None:
    check(practice.getRoleName() == "frame",
          "the copy practice window is a window (%s)" % practice.getRoleName())
    missing = unnamed_controls(practice)
    check(not missing, "every shown control of the copy practice window that takes the focus "
          "or has an action has a name" + ("; without one: " + ", ".join(missing)
                                           if missing else ""))

    # Tab goes round every control of the page, settings first, in order.
    focused = tab_round("Copy practice", 30)
    if "Lesson" in [n for _, n in focused]:  # from the first setting on
        at = [n for _, n in focused].index("Lesson") - 1
        focused = focused[at:] + focused[:at]
    names = [n for _, n in focused]
    print("        Tab order: " + " | ".join(names), flush=True)
    expected = ["Lesson", "Groups", "S/N ladder", "Focus on weak characters", "Start",
                "Your copy", "Result", "Missed most"]
    reached = [n for n in names if n in expected]
    check(reached == expected, "Tab reaches the practice page's controls in order: %s"
          % ", ".join(reached))
    combos = [n for r, n in focused if r == Atspi.Role.COMBO_BOX]
    # The characters, the spacing and the band.
    check(len(combos) == 3, "Tab reaches the three choices (%d)" % len(combos))

    # A one-group run, copied by typing: its end and its score are spoken.
    groups = find(practice, lambda o: o.getRoleName() == "spin button" and o.name == "Groups")
    start = find(practice, lambda o: o.getRoleName() == "push button" and o.name == "Start")
    if check(groups is not None and start is not None, "the groups and Start"):
        groups.queryValue().currentValue = 1
        events.clear()
        sounding(lambda: do_action(start, "Press"), "a copy practice run of one group")
        ended = wait_for("the end of the run spoken", announcements)
        if ended:
            check(ended[-1].startswith("Done."), 'the end of the run is spoken: "%s"' % ended[-1])
        events.clear()
        press_keys("Copy practice", "x", "Return")
        scored = wait_for("the score spoken", announcements)
        if scored:
            check(scored[-1].startswith("Accuracy "), 'the score is spoken: "%s"' % scored[-1])
        result = find(practice, lambda o: o.name == "Result")
        refresh(result)
        check(result.description.startswith("Group 1 "),
              'the result reads as words: "%s"' % result.description)

    # The progress page: charts with a summary, and tables of the same reachable by Tab.
    tab = find(practice, lambda o: o.getRoleName() == "page tab" and o.name == "Progress")
    if check(tab is not None, "the Progress page"):
        do_action(tab, "Press")
        wait_for("the progress page shown", lambda: (refresh(practice), find(
            practice, lambda o: o.getRoleName() == "chart" and showing(o)))[1])
        charts = [o for o in walk(practice) if o.getRoleName() == "chart" and showing(o)]
        tables = [o for o in walk(practice) if o.getRoleName() == "table" and showing(o)]
        check(len(charts) == 3 and all(c.name and c.description for c in charts),
              "three charts, each named and summarised: "
              + "; ".join("%s: %s" % (c.name, c.description) for c in charts))
        check(any(c.description.startswith("Accuracy over 1 run: ") for c in charts),
              "the runs chart sums up the one run")
        check(sorted(t.name for t in tables) == sorted(c.name for c in charts)
              and all(t.description for t in tables),
              "a table beside each chart, with the same summary")
        focused = tab_round("Copy practice", 8)
        check(sum(1 for r, _ in focused if r == Atspi.Role.TABLE) >= 3,
              "Tab reaches the three tables: " + " | ".join(n for _, n in focused))

# --- the end --------------------------------------------------------------------------------

# Exit opens nothing: what counts is that the trainer ends, by itself.
if check(exit_item is not None, "File > Exit"):
    start = time.monotonic()
    took = do_action(exit_item, "Press")
    if wait_for("the trainer to end", lambda: not running(), deadline=20):
        check(True, "File > Exit ends the trainer: the action came back after %.2f s, the "
              "program ended after %.2f s" % (took, time.monotonic() - start))

for f in failures:
    print("failed: " + f.split("\n")[0])
print("accessibility checks that passed: %d; that failed: %d" % (passes, len(failures)))
sys.exit(1 if failures else 0)
