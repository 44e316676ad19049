"""Checks a pane's symbols picture against the page's PNG, cell by cell.

Usage: check_symbols.py CAPTURE PAGE.rgb PAGE_WIDTH PAGE_HEIGHT COLUMNS ROWS [light]
CAPTURE is `tmux capture-pane -e -p` of a pane of COLUMNS x ROWS whose cells are twice as
high as wide; PAGE.rgb the page as raw 8-bit RGB. Every cell must show ink exactly where its
part of the page has some, in one of that part's colours (as the terminal's 16); the white
horizontal line must be one row of horizontal strokes, the yellow vertical line one column of
vertical strokes, the light red rectangle a block of full cells.
"""
import re
import sys

capture, rgb_path = sys.argv[1], sys.argv[2]
page_w, page_h, columns, rows = (int(a) for a in sys.argv[3:7])
light = sys.argv[7:] == ["light"]

# The 16 PC colours (levels 0, 85, 170, 255) in PC order, and the terminal colour of each.
PC = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170), (170, 85, 0),
      (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255), (255, 85, 85),
      (255, 85, 255), (255, 255, 85), (255, 255, 255)]
TERMINAL = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]
BACKGROUND = 15 if light else 0
# Pens 1, 2 and 4: white, yellow, light red; for light screens black, brown, red.
WHITE, YELLOW, LIGHT_RED = (0, 3, 1) if light else (15, 11, 9)


def ansi_of(rgb):
    nearest = min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, PC[i])))
    return TERMINAL[nearest]
HORIZONTAL = set("─━╴╶╸╺▔▁▂▃▄▅▆▇▀")
VERTICAL = set("│┃╵╷╹╻▏▎▍▌▋▊▉▐▕")

# The picture: the page's 4:3 shape in cells twice as high as wide, two rows left free,
# as wide as the pane or as high as those rows allow.
free, shown_w, shown_h = rows - 2, page_w, page_w * 3 // 4
if columns * shown_h <= free * 2 * shown_w:
    cells_w, cells_h = columns, (2 * columns * shown_h + 2 * shown_w) // (4 * shown_w)
else:
    cells_w, cells_h = (4 * free * shown_w + shown_h) // (2 * shown_h), free

# The pane, cell by cell: (symbol, foreground, background), colours 0-15 or None.
SGR = re.compile(r"\x1b\[([0-9;]*)m")
lines = []
for raw in open(capture, encoding="utf-8").read().split("\n"):
    cells, fg, bg, at = [], None, None, 0
    for m in SGR.finditer(raw):
        cells += [(ch, fg, bg) for ch in raw[at:m.start()]]
        at = m.end()
        for p in (int(x) if x else 0 for x in m.group(1).split(";")):
            if p == 0: fg = bg = None
            elif 30 <= p <= 37: fg = p - 30
            elif 90 <= p <= 97: fg = p - 90 + 8
            elif p == 39: fg = None
            elif 40 <= p <= 47: bg = p - 40
            elif 100 <= p <= 107: bg = p - 100 + 8
            elif p == 49: bg = None
    cells += [(ch, fg, bg) for ch in raw[at:]]
    lines.append(cells)
caption = next(i for i, l in enumerate(lines) if ", page 1 - " in "".join(c[0] for c in l))
picture = lines[caption - cells_h:caption]


def shown(row, column):
    """The colour a cell shows its ink in, None for none."""
    cells = picture[row]
    ch, fg, bg = cells[column] if column < len(cells) else (" ", None, None)
    inverted = bg not in (None, BACKGROUND)
    if ch == " ":
        return bg if inverted else None
    return bg if inverted and ch != "█" else fg


def full(row, column, colour):
    cells = picture[row]
    ch, fg, bg = cells[column] if column < len(cells) else (" ", None, None)
    return (ch == "█" and fg == colour) or (ch == " " and bg == colour)


page = open(rgb_path, "rb").read()
assert len(page) == page_w * page_h * 3, "the page is not %dx%d" % (page_w, page_h)


def span(i, source, target):
    begin = i * source // target
    return begin, max((i + 1) * source // target, begin + 1)


failures = []
by_colour = {}
for row in range(cells_h):
    top, _ = span(row * 8, page_h, cells_h * 8)
    _, bottom = span(row * 8 + 7, page_h, cells_h * 8)
    for column in range(cells_w):
        left, _ = span(column * 8, page_w, cells_w * 8)
        _, right = span(column * 8 + 7, page_w, cells_w * 8)
        inks = set()
        for y in range(top, bottom):
            for x in range(left, right):
                o = (y * page_w + x) * 3
                inks.add(page[o:o + 3])
        inks = {ansi_of(tuple(rgb)) for rgb in inks} - {BACKGROUND}
        colour = shown(row, column)
        if (colour is None) != (not inks) or (colour is not None and colour not in inks):
            failures.append("cell %d,%d shows %s, the page has %s there" % (column, row, colour, sorted(inks)))
        if colour is not None:
            by_colour.setdefault(colour, []).append((row, column))


def strokes(cells, along, symbols, what):
    """One row (or column) of cells, unbroken, the inner ones drawn with `symbols`."""
    across = {c[1 - along] for c in cells}
    positions = sorted(c[along] for c in cells)
    if len(across) != 1:
        failures.append("the %s spans %d rows or columns" % (what, len(across)))
    elif positions != list(range(positions[0], positions[0] + len(positions))) or len(positions) < 15:
        failures.append("the %s is broken or short: %s" % (what, positions))
    else:
        for c in sorted(cells)[1:-1]:
            ch = picture[c[0]][c[1]][0]
            if ch not in symbols:
                failures.append("the %s has %r at cell %d,%d" % (what, ch, c[1], c[0]))


strokes(by_colour.get(WHITE, []), 1, HORIZONTAL, "white horizontal line")
strokes(by_colour.get(YELLOW, []), 0, VERTICAL, "yellow vertical line")
area = by_colour.get(LIGHT_RED, [])
if not area:
    failures.append("no light red rectangle")
else:
    r0, r1 = min(c[0] for c in area), max(c[0] for c in area)
    c0, c1 = min(c[1] for c in area), max(c[1] for c in area)
    if r1 - r0 < 4 or c1 - c0 < 10:
        failures.append("the light red rectangle is too small: %d x %d cells" % (c1 - c0 + 1, r1 - r0 + 1))
    for r in range(r0 + 1, r1):
        for c in range(c0 + 1, c1):
            if not full(r, c, LIGHT_RED):
                failures.append("cell %d,%d inside the light red rectangle is not full: %r" % (c, r, picture[r][c]))

for f in failures[:10]:
    print(f)
if len(failures) > 10:
    print("... and %d more" % (len(failures) - 10))
sys.exit(1 if failures else 0)
