"""Checks a forced sixel or kitty picture: its sequences open and close, and the picture in
them has the page's shape, as large as the terminal allows.

Usage (in the terminal the picture was made for): check_image.py MODE OUTPUT PAGE_WIDTH PAGE_HEIGHT
Standard input is that terminal: its size in cells and pixels is read from it (cells taken
as 10 x 20 pixels when it does not tell). Prints what is wrong; exit status 1 then.
"""
import base64
import fcntl
import re
import struct
import sys
import termios

mode, path = sys.argv[1], sys.argv[2]
page_w, page_h = int(sys.argv[3]), int(sys.argv[4])
rows, columns, x_pixels, y_pixels = struct.unpack("HHHH", fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8))
cell_w, cell_h = (x_pixels // columns, y_pixels // rows) if x_pixels and y_pixels else (10, 20)
shown_w, shown_h = page_w, page_w * 3 // 4  # a PC mode fills a 4:3 monitor
area_w, area_h = columns * cell_w, (rows - 2) * cell_h
if mode == "sixel":
    area_h -= area_h % 6  # whole bands of six pixels

data = open(path, "rb").read()
failures = []


def painted_extent_sixel(body):
    """Width and height of what a sixel body paints (its transparent pixels left out)."""
    painted_w = painted_h = x = band = 0
    for m in re.finditer(rb'#\d+(?:;\d+){4}|#\d+|!(\d+)(.)|([?-~])|\$|-|"[\d;]*', body):
        token = m.group(0)
        if token == b"$":
            x = 0
        elif token == b"-":
            x, band = 0, band + 1
        elif token.startswith(b"!") or m.group(3):
            count, char = (int(m.group(1)), m.group(2)) if token.startswith(b"!") else (1, m.group(3))
            bits = char[0] - 63
            if bits:
                painted_w = max(painted_w, x + count)
                painted_h = max(painted_h, band * 6 + bits.bit_length())
            x += count
    return painted_w, painted_h


if mode == "sixel":
    m = re.fullmatch(rb'\x1bP([0-9;]*)q"1;1;(\d+);(\d+)(.*?)\x1b\\\n([^\x1b]*)\n', data, re.S)
    if not m:
        failures.append("not one sixel sequence, opened and closed, then the caption: %r" % data[:40])
    else:
        declared_w, declared_h = int(m.group(2)), int(m.group(3))
        if b"\x1b" in m.group(4):
            failures.append("an escape inside the sixel data")
        if declared_w % cell_w or declared_h % 6:
            failures.append("declared %dx%d: not whole cells across, whole bands down" % (declared_w, declared_h))
        width, height = painted_extent_sixel(m.group(4))
else:
    chunks = re.findall(rb"\x1b_G([^;\x1b]*)(?:;([^\x1b]*))?\x1b\\", data)
    rest = re.sub(rb"\x1b_G[^\x1b]*\x1b\\", b"", data)
    if not chunks or not re.fullmatch(rb"\n[^\x1b]*\n", rest):
        failures.append("not image chunks, opened and closed, then the caption: %r" % rest[:40])
        width = height = 0
    else:
        keys = dict(kv.split(b"=") for kv in chunks[0][0].split(b","))
        more = [dict(kv.split(b"=") for kv in c[0].split(b",")).get(b"m") for c in chunks]
        if more[-1] != b"0" or any(m != b"1" for m in more[:-1]):
            failures.append("chunks do not end with exactly one last chunk: %r" % more)
        s, v, c, r = (int(keys[k]) for k in (b"s", b"v", b"c", b"r"))
        if keys.get(b"f") != b"32" or s != c * cell_w or v != r * cell_h:
            failures.append("image %dx%d for %dx%d cells of %dx%d" % (s, v, c, r, cell_w, cell_h))
        pixels = b"".join(base64.b64decode(p) for _, p in chunks)  # each chunk padded on its own
        if len(pixels) != s * v * 4:
            failures.append("%d bytes of pixels for %dx%d" % (len(pixels), s, v))
        opaque = [i // 4 for i in range(3, len(pixels), 4) if pixels[i] == 255]
        width = max(i % s for i in opaque) + 1 if opaque else 0
        height = max(i // s for i in opaque) + 1 if opaque else 0

if not failures:
    # The page's shape, within a pixel, filling the area's width or its height.
    if abs(width * shown_h - height * shown_w) >= max(shown_w, shown_h):
        failures.append("picture %dx%d has not the page's shape %dx%d" % (width, height, shown_w, shown_h))
    if width > area_w or height > area_h or (width != area_w and height != area_h):
        failures.append("picture %dx%d does not fill %dx%d" % (width, height, area_w, area_h))

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
