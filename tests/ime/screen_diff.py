# Where two screenshots differ inside a rectangle of the screen, other
# rectangles left out: prints the bounding box "left top right bottom" of
# the changed pixels, or exits 1 when nothing changed there.
# usage: screen_diff.py before.xwd after.xwd X Y W H [X Y W H to leave out]...
import sys

from xwd_image import read_xwd_region


def main(args):
    before_path, after_path = args[0], args[1]
    numbers = [int(n) for n in args[2:]]
    x, y, w, h = numbers[:4]
    left_out = [numbers[i:i + 4] for i in range(4, len(numbers), 4)]
    before = read_xwd_region(before_path, x, y, w, h)
    after = read_xwd_region(after_path, x, y, w, h)
    box = None
    for row in range(h):
        old, new = before[row], after[row]
        if old == new:
            continue
        for column in range(w):
            if old[column] == new[column]:
                continue
            px, py = x + column, y + row
            if any(ox <= px < ox + ow and oy <= py < oy + oh for ox, oy, ow, oh in left_out):
                continue
            box = [px, py, px, py] if box is None else [min(box[0], px), min(box[1], py),
                                                          max(box[2], px), max(box[3], py)]
    if box is None:
        return 1
    print(*box)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
