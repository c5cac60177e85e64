# Reads slot A's text through AT-SPI as a screen reader does, while real
# keys (xdotool) move the caret, select and type: prints what it heard,
# name=value, one a line. Every step waits with a deadline; a step that
# times out prints what it last saw.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_tree import nolva_nodes

DEADLINE = 20

def wait_for(what, probe):
    """Runs the event loop until probe() gives something true; returns it."""
    end = time.time() + DEADLINE
    context = GLib.MainContext.default()
    seen = None
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        try:
            seen = probe()
        except Exception as error:
            seen = error
        if seen and not isinstance(seen, Exception):
            return seen
        time.sleep(0.05)
    print(f"timeout: {what}; last seen {seen!r}")
    sys.exit(1)


def find_editor():
    return next((node for node in nolva_nodes() if node.name == "amem"), None)


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


editor = wait_for("the edit control amem", find_editor)
text = editor.queryText()
print(f"text={wait_for('the whole text', lambda: text.getText(0, -1))!r}")

window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^nolva$"],
                        capture_output=True, text=True, check=True).stdout.split()[0]
subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
subprocess.run(["xdotool", "mousemove", "--window", window, "300", "400", "click", "1"], check=True)

keys("ctrl+Home", "End")
print(f"caret={wait_for('the caret at the end of the first line', lambda: text.caretOffset == 3 and 3)}")

keys("shift+Home")
def selected():
    if text.getNSelections() != 1:
        return None
    start, end = text.getSelection(0)
    return text.getText(start, end)
print(f"selected={wait_for('the selection', selected)}")

inserted = []
def heard(event):
    if event.source is not None and event.source.name == "amem":
        inserted.append(event.any_data)
pyatspi.Registry.registerEventListener(heard, "object:text-changed:insert")
keys("End", "Z")
print(f"inserted={wait_for('an insertion announced', lambda: ''.join(inserted))}")
