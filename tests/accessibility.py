"""Checks the program's accessible tree: every text and number field is named by its label's
caption, number fields are spin boxes with their limits, arrow buttons and pictures are named and
the main window is a window. Each page is opened first through its tab's action, as a screen
reader user would, since a page's controls are made when it is first shown."""
import sys
import time

import pyatspi



def wait_for(found, seconds=10):
    """What found() gives once it gives something, polled until the deadline; None after it."""
    deadline = time.monotonic() + seconds
    while True:
        result = found()
        if result or time.monotonic() > deadline:
            return result
        time.sleep(0.05)


app = wait_for(lambda: next((a for a in pyatspi.Registry.getDesktop(0)
                             if a and a.name.lower().startswith("torvek")), None))
if app is None:
    print("0 passed, 1 failed: the program is not on the accessibility bus")
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


tabs = [n for n in walk(app) if n.getRoleName() == "page tab"]
if len(tabs) != 10:
    print("0 passed, 1 failed: %d page tabs" % len(tabs))
    sys.exit(1)
# The last page ends the program; the first is shown again at the end.
# The page tab bar reports its current tab as focused; a page is filled as it becomes current.
for tab in tabs[1:-1] + tabs[:1]:
    tab.queryAction().doAction(0)
    if not wait_for(lambda: tab.getState().contains(pyatspi.STATE_FOCUSED)):
        print("0 passed, 1 failed: page %s did not come up" % tab.name)
        sys.exit(1)

nodes = list(walk(app))
failures = []
labels = {n.name for n in nodes if n.getRoleName() == "label"}
fields = [n for n in nodes if n.getRoleName() in ("text", "spin button")
          and n.parent is not None and n.parent.getRoleName() != "spin button"]
# The 40 fields of the config and the game folder's read-only line.
if len(fields) != 41:
    failures.append("%d fields instead of 41" % len(fields))
for field in fields:
    if not field.name or field.name not in labels:
        failures.append("field named %r, which is no label's caption" % field.name)
spins = [n for n in nodes if n.getRoleName() == "spin button"]
if len(spins) != 5:
    failures.append("%d spin boxes instead of 5" % len(spins))
for spin in spins:
    if not spin.getState().contains(pyatspi.STATE_EDITABLE):
        failures.append("%s: a spin box that is not editable" % spin.name)
    value = spin.queryValue()
    if not value.minimumValue < value.maximumValue:
        failures.append("%s: limits %s..%s" % (spin.name, value.minimumValue, value.maximumValue))
    text = spin.queryText().getText(0, -1)
    if text != str(int(value.currentValue)):
        failures.append("%s: text %r, value %s" % (spin.name, text, value.currentValue))
    for button in (spin.getChildAtIndex(i) for i in range(spin.childCount)):
        if button.getRoleName() == "push button" and not button.name:
            failures.append("%s: an arrow button without a name" % spin.name)
pictures = [n for n in nodes if n.getRoleName() == "image"]
if len(pictures) < 10 or any(not p.name for p in pictures):
    failures.append("pictures: %r" % [p.name for p in pictures])
windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
if not any(w.getRoleName() == "frame" and w.name == "Torvek v1.0" for w in windows):
    failures.append("main window roles: %r" % [(w.name, w.getRoleName()) for w in windows])

for failure in failures:
    print("FAIL:", failure)
print("0 passed, 1 failed" if failures else "1 passed, 0 failed")
sys.exit(1 if failures else 0)
