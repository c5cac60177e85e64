# Judges screenshots taken while Japanese is typed through an input method:
#   inline      the text being composed is drawn in the program's window
#               (a line of text, outside the candidate window), not in a
#               window of the input method's own
#   at-caret    it begins where the caret stood: right after the text
#               before it on the same line
#   caret       the caret rectangle the program reports to the input method
#               stands at the composed text, on its line
#   candidates  the candidate window opens just below that rectangle
#   in-window   that rectangle is inside the program's window (the view
#               scrolled to text composed past its right edge)
#   wrapped     the composed text takes more than one row, and the caret
#               rectangle stands on its last row
# usage: preedit_checks.py CHECK before.xwd composing.xwd WINDOW CANDIDATES CARET
#        (each rectangle as X Y W H, in screen pixels)
import contextlib
import io
import sys

from xwd_image import read_xwd_region
import screen_diff


def composed_box(before, composing, window, candidates):
    """What changed in the window above the candidate window."""
    x, y, w, h = window
    if candidates[3] > 0 and y < candidates[1] < y + h:
        h = candidates[1] - y
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        found = screen_diff.main([before, composing, *map(str, (x, y, w, h)), *map(str, candidates)]) == 0
    return [int(n) for n in out.getvalue().split()] if found else None


def ink_ends_at(path, box, window):
    """The right end of what is drawn before the box on its rows, in the before shot."""
    x, y, w, h = window
    top, bottom = box[1], box[3]
    rows = read_xwd_region(path, x, top, box[0] - x, bottom - top + 1)
    background = rows[0][-1]
    ends = [x + i for row in rows for i, pixel in enumerate(row) if pixel != background]
    return max(ends) if ends else None


def main(args):
    check, before, composing = args[0], args[1], args[2]
    numbers = [int(n) for n in args[3:]]
    window, candidates, caret = numbers[:4], numbers[4:8], numbers[8:12]
    rx, ry, rw, rh = caret
    if check == "in-window":
        x, y, w, h = window
        if not (x <= rx and rx + rw <= x + w and y <= ry and ry + rh <= y + h):
            print(f"caret reported at {caret}, outside the window {window}")
            return 1
        return 0
    box = composed_box(before, composing, window, candidates)
    if box is None:
        print("nothing composed was drawn in the window")
        return 1
    left, top, right, bottom = box
    if check == "inline":
        if bottom - top > 60:
            print(f"the change {box} is higher than a line of text")
            return 1
        return 0
    if check == "at-caret":
        end = ink_ends_at(before, box, window)
        if end is None or not 0 <= left - end <= 16:
            print(f"composed text at x={left}, the text before it ends at x={end}")
            return 1
        return 0
    if check == "wrapped":
        if not (bottom - top > 1.5 * rh and abs(ry + rh - bottom) <= 8 and ry > top + rh / 2):
            print(f"caret reported at {caret}; composed text at {box}")
            return 1
        return 0
    if check == "caret":
        if not (left <= rx <= right + 12 and ry <= top + 4 and bottom - 4 <= ry + rh):
            print(f"caret reported at {caret}; composed text at {box}")
            return 1
        return 0
    if check == "candidates":
        cx, cy = candidates[0], candidates[1]
        if not (abs(cx - rx) <= 12 and 0 <= cy - (ry + rh) <= 24):
            print(f"candidate window at {cx},{cy}; caret reported at {caret}")
            return 1
        return 0
    print(f"no check {check}")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
