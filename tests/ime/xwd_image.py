# Reads the screenshots xwd writes of a true-colour screen (24 or 32 bits a
# pixel) and writes PNG files, with no library beyond Python's.
import struct
import zlib


class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels  # pixels: rows of (r, g, b)

    def pixel(self, x, y):
        return self.pixels[y][x]

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(c for rgb in row for c in rgb) for row in self.pixels)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw)))
            f.write(chunk(b"IEND", b""))


def read_xwd(path):
    width, height = _header(open(path, "rb").read(100))[4:6]
    return Image(width, height, read_xwd_region(path, 0, 0, width, height))


def _header(data):
    return struct.unpack(">25I", data[:100])


def read_xwd_region(path, x, y, w, h):
    """The pixels of a rectangle, as rows of (r, g, b); the rectangle is cut to the image."""
    data = open(path, "rb").read()
    fields = _header(data)
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"{path}: {bits_per_pixel} bits a pixel")
    size = bits_per_pixel // 8
    offset = header_size + ncolors * 12
    order = "little" if byte_order == 0 else "big"
    def shift(mask):
        return (mask & -mask).bit_length() - 1
    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    x, y = max(x, 0), max(y, 0)
    w, h = max(min(w, width - x), 0), max(min(h, height - y), 0)
    rows = []
    for row in range(y, y + h):
        start = offset + row * bytes_per_line
        values = [int.from_bytes(data[start + c * size: start + (c + 1) * size], order) for c in range(x, x + w)]
        rows.append([((v >> rs) & 255, (v >> gs) & 255, (v >> bs) & 255) for v in values])
    return rows


if __name__ == "__main__":
    import sys
    read_xwd(sys.argv[1]).save_png(sys.argv[2])
