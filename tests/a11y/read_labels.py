# Finds the running nolva through AT-SPI and prints the named labels with
# the texts they show: name=text, one a line. Exit 1 when not found in time.
import sys
import time

from atspi_tree import nolva_nodes

WANTED = sys.argv[1:] or ["a01fnamL", "a02lnL"]

deadline = time.time() + 20
while time.time() < deadline:
    found = {node.name: node.description for node in nolva_nodes() if node.name in WANTED}
    if len(found) == len(WANTED):
        for name in WANTED:
            print(f"{name}={found[name]}")
        sys.exit(0)
    time.sleep(0.1)
sys.exit(1)
