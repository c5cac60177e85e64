# Walking the accessible tree of the running nolva, for the AT-SPI tests.
import pyatspi


def walk(node, depth=0):
    """Every node below node, itself first; a node that vanishes is passed over."""
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        try:
            yield from walk(node.getChildAtIndex(i), depth + 1)
        except Exception:
            pass


def nolva_nodes():
    """Every node of each running nolva."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name in ("nolva", "nolva-plain"):
            yield from walk(app)
