# Finds the running nolva through AT-SPI and prints the named labels with
# the texts they show: name=text, one a line. Exit 1 when not found in time.
import sys
import time

import pyatspi

WANTED = sys.argv[1:] or ["a01fnamL", "a02lnL"]


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass


deadline = time.time() + 20
while time.time() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name not in ("nolva", "nolva-plain"):
            continue
        found = {node.name: node.description for node in walk(app) if node.name in WANTED}
        if len(found) == len(WANTED):
            for name in WANTED:
                print(f"{name}={found[name]}")
            sys.exit(0)
    time.sleep(0.5)
sys.exit(1)
