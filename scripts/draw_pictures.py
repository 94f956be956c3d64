#!/usr/bin/env python3
"""Draws the module's pictures as 8-bit BMP files.

    python3 scripts/draw_pictures.py resources          # (re)write resources/<ID>.bmp
    python3 scripts/draw_pictures.py --check resources  # fail when a file differs

The files under resources/ are committed and embedded into the library; this script is
their source. Everything is integer arithmetic and fixed tables, so a run reproduces the
committed files byte for byte on any machine.

Two kinds of picture:
  * converter schematics (274 x 137): the supply around the switcher, drawn for an AC input
    (bridge rectifier) or a DC input, captioned with the family and package they stand for;
  * package pictures (72 x 72): the outline of the device package(s).
"""

import os
import struct
import sys
from math import isqrt

# --------------------------------------------------------------------------------------
# Palette: a few named colours first, then a 6x6x6 colour cube and a grey ramp so that the
# table is a full 256-entry palette that a viewer can also use for touch-ups.

WHITE, BLACK, BLUE, NAVY, ICE, GREY, LIGHT, SILVER, SHADE, BODY, HILITE = range(11)

NAMED_COLOURS = [
    (255, 255, 255),  # WHITE  background
    (0, 0, 0),        # BLACK  wires, text
    (0, 64, 192),     # BLUE   component symbols
    (0, 32, 112),     # NAVY   captions
    (224, 234, 250),  # ICE    switcher body fill
    (128, 128, 128),  # GREY   dashed outlines, rules
    (200, 200, 200),  # LIGHT  caption rule
    (196, 198, 204),  # SILVER lead frame
    (120, 122, 130),  # SHADE  lead frame edges
    (38, 38, 42),     # BODY   moulded package body
    (92, 92, 100),    # HILITE marks on the body
]


def build_palette():
    colours = list(NAMED_COLOURS)
    colours += [(0, 0, 0)] * (16 - len(colours))
    steps = (0, 51, 102, 153, 204, 255)
    colours += [(r, g, b) for r in steps for g in steps for b in steps]
    colours += [(8 + 10 * i,) * 3 for i in range(24)]
    assert len(colours) == 256
    return colours


PALETTE = build_palette()

# --------------------------------------------------------------------------------------
# Font: 5 columns by 7 rows above the baseline, 2 rows below for descenders. '#' is ink.

GLYPHS = {
    ' ': '..... ..... ..... ..... ..... ..... .....',
    'A': '.###. #...# #...# ##### #...# #...# #...#',
    'B': '####. #...# #...# ####. #...# #...# ####.',
    'C': '.###. #...# #.... #.... #.... #...# .###.',
    'D': '####. #...# #...# #...# #...# #...# ####.',
    'E': '##### #.... #.... ####. #.... #.... #####',
    'F': '##### #.... #.... ####. #.... #.... #....',
    'G': '.###. #...# #.... #.### #...# #...# .####',
    'H': '#...# #...# #...# ##### #...# #...# #...#',
    'I': '.###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.',
    'J': '..### ...#. ...#. ...#. ...#. #..#. .##..',
    'K': '#...# #..#. #.#.. ##... #.#.. #..#. #...#',
    'L': '#.... #.... #.... #.... #.... #.... #####',
    'M': '#...# ##.## #.#.# #.#.# #...# #...# #...#',
    'N': '#...# #...# ##..# #.#.# #..## #...# #...#',
    'O': '.###. #...# #...# #...# #...# #...# .###.',
    'P': '####. #...# #...# ####. #.... #.... #....',
    'Q': '.###. #...# #...# #...# #.#.# #..#. .##.#',
    'R': '####. #...# #...# ####. #.#.. #..#. #...#',
    'S': '.#### #.... #.... .###. ....# ....# ####.',
    'T': '##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..',
    'U': '#...# #...# #...# #...# #...# #...# .###.',
    'V': '#...# #...# #...# #...# #...# .#.#. ..#..',
    'W': '#...# #...# #...# #.#.# #.#.# #.#.# .#.#.',
    'X': '#...# #...# .#.#. ..#.. .#.#. #...# #...#',
    'Y': '#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..',
    'Z': '##### ....# ...#. ..#.. .#... #.... #####',
    'a': '..... ..... .###. ....# .#### #...# .####',
    'b': '#.... #.... #.##. ##..# #...# #...# ####.',
    'c': '..... ..... .###. #.... #.... #...# .###.',
    'd': '....# ....# .##.# #..## #...# #...# .####',
    'e': '..... ..... .###. #...# ##### #.... .###.',
    'f': '..##. .#..# .#... ###.. .#... .#... .#...',
    'g': '..... ..... .#### #...# #...# #...# .#### ....# .###.',
    'h': '#.... #.... #.##. ##..# #...# #...# #...#',
    'i': '..#.. ..... .##.. ..#.. ..#.. ..#.. .###.',
    'j': '...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..',
    'k': '#.... #.... #..#. #.#.. ##... #.#.. #..#.',
    'l': '.##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.',
    'm': '..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#',
    'n': '..... ..... #.##. ##..# #...# #...# #...#',
    'o': '..... ..... .###. #...# #...# #...# .###.',
    'p': '..... ..... ####. #...# #...# #...# ####. #.... #....',
    'q': '..... ..... .#### #...# #...# #...# .#### ....# ....#',
    'r': '..... ..... #.##. ##..# #.... #.... #....',
    's': '..... ..... .###. #.... .###. ....# ####.',
    't': '.#... .#... ###.. .#... .#... .#..# ..##.',
    'u': '..... ..... #...# #...# #...# #..## .##.#',
    'v': '..... ..... #...# #...# #...# .#.#. ..#..',
    'w': '..... ..... #...# #...# #.#.# #.#.# .#.#.',
    'x': '..... ..... #...# .#.#. ..#.. .#.#. #...#',
    'y': '..... ..... #...# #...# #...# #...# .#### ....# .###.',
    'z': '..... ..... ##### ...#. ..#.. .#... #####',
    '0': '.###. #...# #..## #.#.# ##..# #...# .###.',
    '1': '..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.',
    '2': '.###. #...# ....# ...#. ..#.. .#... #####',
    '3': '####. ....# ....# .###. ....# ....# ####.',
    '4': '...#. ..##. .#.#. #..#. ##### ...#. ...#.',
    '5': '##### #.... ####. ....# ....# #...# .###.',
    '6': '..##. .#... #.... ####. #...# #...# .###.',
    '7': '##### ....# ...#. ..#.. .#... .#... .#...',
    '8': '.###. #...# #...# .###. #...# #...# .###.',
    '9': '.###. #...# #...# .#### ....# ...#. .##..',
    '-': '..... ..... ..... .###. ..... ..... .....',
    '+': '..... ..#.. ..#.. ##### ..#.. ..#.. .....',
    '/': '....# ....# ...#. ..#.. .#... #.... #....',
    '(': '...#. ..#.. .#... .#... .#... ..#.. ...#.',
    ')': '.#... ..#.. ...#. ...#. ...#. ..#.. .#...',
    '.': '..... ..... ..... ..... ..... .##.. .##..',
    ',': '..... ..... ..... ..... .##.. ..#.. .#...',
    ':': '..... .##.. .##.. ..... .##.. .##.. .....',
    '~': '..... ..... .#... #.#.# ...#. ..... .....',
    '=': '..... ..... ##### ..... ##### ..... .....',
    '_': '..... ..... ..... ..... ..... ..... #####',
}
SPACE_WIDTH = 3


def glyph_columns(ch):
    """The first and last inked column of a glyph: text is set proportionally so that
    narrow marks ('-', '1', '.') do not leave holes in short labels."""
    rows = GLYPHS[ch].split()
    inked = [i for row in rows for i, bit in enumerate(row) if bit == '#']
    return (min(inked), max(inked)) if inked else (0, SPACE_WIDTH - 1)


def text_width(text):
    widths = [last - first + 1 for first, last in map(glyph_columns, text)]
    return sum(widths) + len(widths) - 1 if widths else 0


# --------------------------------------------------------------------------------------
# Raster toolkit. Coordinates are pixels, y grows downwards; drawing outside is clipped.

class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height)  # all WHITE

    def dot(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = c

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.dot(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c, dash=0):
        """Bresenham; with dash > 0 every other run of `dash` pixels is left out."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, n = dx + dy, 0
        while True:
            if not dash or (n // dash) % 2 == 0:
                self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2, n = 2 * err, n + 1
            if e2 >= dy:
                err, x0 = err + dy, x0 + sx
            if e2 <= dx:
                err, y0 = err + dx, y0 + sy

    def polyline(self, points, c, dash=0):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c, dash)

    def rect(self, x0, y0, x1, y1, c, dash=0):
        self.polyline([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], c, dash)

    def fill_rect(self, x0, y0, x1, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.hline(x0, x1, y, c)

    @staticmethod
    def circle_points(r):
        """Midpoint circle: every pixel of the outline once, as offsets from the centre."""
        x, y, err, seen = r, 0, 1 - r, set()
        while x >= y:
            for px, py in ((x, y), (y, x), (-y, x), (-x, y), (-x, -y), (-y, -x), (y, -x), (x, -y)):
                seen.add((px, py))
            y += 1
            if err < 0:
                err += 2 * y + 1
            else:
                x -= 1
                err += 2 * (y - x) + 1
        return sorted(seen)

    def circle(self, cx, cy, r, c):
        for px, py in self.circle_points(r):
            self.dot(cx + px, cy + py, c)

    def arc(self, cx, cy, r, c, keep):
        """The part of a circle whose offsets (dx, dy) satisfy keep(dx, dy)."""
        for px, py in self.circle_points(r):
            if keep(px, py):
                self.dot(cx + px, cy + py, c)

    def fill_circle(self, cx, cy, r, c):
        for dy in range(-r, r + 1):
            half = isqrt_round(r * r - dy * dy)
            self.hline(cx - half, cx + half, cy + dy, c)

    def fill_polygon(self, points, c):
        """Even-odd scanline fill, then the outline so that thin shapes stay visible."""
        ys = [y for _, y in points]
        edges = list(zip(points, points[1:] + points[:1]))
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for (x0, y0), (x1, y1) in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    # x of the edge at row y, rounded half up, in integers only
                    num = 2 * x0 * (y1 - y0) + 2 * (y - y0) * (x1 - x0) + (y1 - y0)
                    xs.append(num // (2 * (y1 - y0)))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                self.hline(a, b, y, c)
        self.polyline(points + points[:1], c)

    def text(self, x, y, s, c):
        """Writes s with its cap line at y."""
        for ch in s:
            first, last = glyph_columns(ch)
            for j, row in enumerate(GLYPHS[ch].split()):
                for i, bit in enumerate(row):
                    if bit == '#':
                        self.dot(x + i - first, y + j, c)
            x += last - first + 2

    def text_centred(self, cx, y, s, c):
        self.text(cx - text_width(s) // 2, y, s, c)


def isqrt_round(n):
    """Nearest integer to sqrt(n) for n >= 0."""
    r = isqrt(n)
    return r + 1 if n - r * r > r else r


def bmp_bytes(canvas):
    """Uncompressed 8-bit BMP: file header, BITMAPINFOHEADER, 256-colour table, bottom-up rows."""
    stride = (canvas.width + 3) & ~3
    offset = 14 + 40 + 4 * len(PALETTE)
    image = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = canvas.pixels[y * canvas.width:(y + 1) * canvas.width]
        image += row + bytes(stride - canvas.width)
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    info_header = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, 8, 0,
                              len(image), 2835, 2835, len(PALETTE), 0)
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    return file_header + info_header + table + bytes(image)


# --------------------------------------------------------------------------------------
# Schematic symbols. Each takes the pin coordinates it joins, so the wiring stays readable.

def junction(cv, x, y, c=BLACK):
    cv.fill_rect(x - 1, y - 1, x + 1, y + 1, c)


def terminal(cv, x, y):
    cv.fill_circle(x, y, 2, WHITE)
    cv.circle(x, y, 2, BLACK)


def diode(cv, x, y, dx, dy, zener=False):
    """Diode centred at (x, y) conducting along the unit step (dx, dy), which may be diagonal."""
    w = 4 if dx == 0 or dy == 0 else 3  # a diagonal step is longer by the square root of 2
    px, py = -dy * w, dx * w
    bx, by = x + 3 * dx, y + 3 * dy
    cv.fill_polygon([(bx, by), (x - 3 * dx + px, y - 3 * dy + py), (x - 3 * dx - px, y - 3 * dy - py)], BLUE)
    cv.line(bx + px, by + py, bx - px, by - py, BLUE)
    if zener:
        cv.line(bx + px, by + py, bx + px - 2 * dx, by + py - 2 * dy, BLUE)
        cv.line(bx - px, by - py, bx - px + 2 * dx, by - py + 2 * dy, BLUE)


def light_arrows(cv, x, y, sy):
    """Two parallel 45-degree arrows starting at (x, y) and (x + 4, y + 4 * sy), heading
    right and up (sy = -1, light leaving an LED) or right and down (sy = 1, light arriving)."""
    for k in (0, 4):
        x0, y0 = x + k, y + k * -sy
        x1, y1 = x0 + 4, y0 + 4 * sy
        cv.line(x0, y0, x1, y1, BLUE)
        cv.polyline([(x1 - 2, y1), (x1, y1), (x1, y1 - 2 * sy)], BLUE)


def capacitor_v(cv, x, y0, y1, polarised=False):
    """Vertical capacitor between (x, y0) above and (x, y1) below."""
    mid = (y0 + y1) // 2
    cv.vline(x, y0, mid - 4, BLACK)
    cv.fill_rect(x - 6, mid - 4, x + 6, mid - 3, BLUE)
    if polarised:
        # curved negative plate, as on an electrolytic part
        cv.arc(x, mid + 10, 10, BLUE, lambda dx, dy: dy < 0 and abs(dx) <= 7)
        cv.arc(x, mid + 11, 10, BLUE, lambda dx, dy: dy < 0 and abs(dx) <= 7)
        cv.text(x - 11, mid - 11, '+', BLUE)
    else:
        cv.fill_rect(x - 6, mid, x + 6, mid + 1, BLUE)
    cv.vline(x, mid + 1, y1, BLACK)


def resistor_v(cv, x, y0, y1):
    """Vertical zig-zag resistor between (x, y0) and (x, y1); 16 pixels of zig-zag."""
    mid = (y0 + y1) // 2
    top, bottom = mid - 8, mid + 8
    cv.vline(x, y0, top, BLACK)
    cv.vline(x, bottom, y1, BLACK)
    points = [(x, top)] + [(x + (3 if i % 2 else -3), top + 1 + 2 * i) for i in range(1, 8)]
    cv.polyline(points + [(x, bottom)], BLUE)


def coil_v(cv, x, y0, turns, bulge):
    """Vertical winding from (x, y0) downwards, `turns` half-circles of radius 5 bulging to
    the right (bulge = 1) or the left (bulge = -1). Returns the y of its lower end."""
    for t in range(turns):
        cy = y0 + 5 + 10 * t
        cv.arc(x, cy, 5, BLUE, lambda dx, dy: dx * bulge >= 0)
    return y0 + 10 * turns


# --------------------------------------------------------------------------------------
# Names shown on the pictures: the design enumerations' display names.

FAMILY_NAMES = {14: 'JAXKQ 130 kHz', 15: 'JAXKQ 65 kHz', 16: 'JAXKW 130 kHz',
                17: 'JAXKW 65 kHz', 18: 'JAX22X', 19: 'Mivofet II'}
# What fits on the switcher's body in the schematic.
FAMILY_PART = {14: 'JAXKQ', 15: 'JAXKQ', 16: 'JAXKW', 17: 'JAXKW', 18: 'JAX22X', 19: 'Mivofet'}
PACKAGE_SHORT = {1: 'P', 2: 'G', 4: 'Y', 8: 'F', 16: 'R', 3: 'P/G', 12: 'Y/F'}

# --------------------------------------------------------------------------------------
# Converter schematic, 274 x 137. Flyback around the switcher: input stage, clamp,
# transformer, output rectifier and capacitor, feedback through an optocoupler, load.

SCHEMATIC = (274, 137)
TOP, DRAIN, RETURN, GROUND = 28, 86, 84, 126  # rail heights
XPRI, XSEC = 140, 160                          # winding columns


def schematic_caption(cv, left, right):
    cv.text(4, 3, left, NAVY)
    cv.text(cv.width - 4 - text_width(right), 3, right, NAVY)
    cv.hline(2, cv.width - 3, 13, LIGHT)


def ac_input(cv):
    """Line terminals into a bridge rectifier; returns the x where both rails start."""
    cx, cy, r = 44, 76, 20
    top, bottom, left, right = (cx, cy - r), (cx, cy + r), (cx - r, cy), (cx + r, cy)
    cv.polyline([top, right, bottom, left, top], BLACK)
    for (x0, y0), (x1, y1) in ((left, top), (right, top), (bottom, left), (bottom, right)):
        diode(cv, (x0 + x1) // 2, (y0 + y1) // 2, (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0))
    for p in (top, bottom, left, right):
        junction(cv, *p)
    # Line 1 into the left corner; line 2 round to the right corner, hopping the DC return.
    terminal(cv, 6, 58)
    cv.polyline([(8, 58), (16, 58), (16, cy), left], BLACK)
    terminal(cv, 6, 106)
    cv.hline(8, cx - 4, 106, BLACK)
    cv.arc(cx, 106, 4, BLACK, lambda dx, dy: dy <= 0)
    cv.polyline([(cx + 4, 106), (72, 106), (72, cy), right], BLACK)
    cv.text(1, 72, 'AC', BLACK)
    cv.text(1, 81, 'IN', BLACK)
    cv.text(1, 46, '~', BLACK)
    cv.text(1, 112, '~', BLACK)
    cv.vline(cx, TOP, top[1], BLACK)
    cv.vline(cx, bottom[1], GROUND, BLACK)
    cv.text(cx + 4, 46, '+', BLUE)
    return cx


def dc_input(cv):
    """A DC source between the rails; returns the x where both rails start."""
    x, cy = 20, 76
    cv.circle(x, cy, 9, BLUE)
    cv.text(x - 2, cy - 7, '+', BLUE)
    cv.hline(x - 2, x + 2, cy + 4, BLUE)
    cv.vline(x, TOP, cy - 9, BLACK)
    cv.vline(x, cy + 9, GROUND, BLACK)
    cv.text(x + 14, cy - 8, 'DC', BLACK)
    cv.text(x + 14, cy + 2, 'IN', BLACK)
    return x


def switcher(cv, family, packages):
    """The switcher: drain up to the primary, source down to ground, control pin right."""
    x0, y0, x1, y1 = 114, 94, 166, 118
    cv.fill_rect(x0, y0, x1, y1, ICE)
    cv.rect(x0, y0, x1, y1, BLUE)
    cv.text(x0 - 14, y0 - 1, 'U1', BLACK)
    if family is not None:
        cv.text_centred(XPRI, y0 + 4, FAMILY_PART[family], NAVY)
        cv.text_centred(XPRI, y0 + 13, ', '.join(PACKAGE_SHORT[p] for p in packages), NAVY)
    cv.vline(XPRI, DRAIN, y0, BLACK)
    cv.vline(XPRI, y1, GROUND, BLACK)
    cv.text(XPRI + 3, y0 - 7, 'D', BLACK)
    cv.text(XPRI + 3, y1 + 2, 'S', BLACK)
    cv.text(x1 + 2, 93, 'C', BLACK)
    return x1, 101  # control pin


def primary_side(cv, rail_x, family, packages):
    # Bulk capacitor across the rectified (or DC) input.
    cv.hline(rail_x, XPRI, TOP, BLACK)
    cv.hline(rail_x, 210, GROUND, BLACK)
    capacitor_v(cv, 84, TOP, GROUND, polarised=True)
    junction(cv, 84, TOP)
    junction(cv, 84, GROUND)
    cv.text(92, 80, 'CIN', BLACK)
    # Zener clamp across the primary: diode from the drain, cathodes meeting.
    cv.vline(110, TOP, DRAIN, BLACK)
    diode(cv, 110, 44, 0, 1, zener=True)
    diode(cv, 110, 68, 0, -1)
    junction(cv, 110, TOP)
    cv.hline(110, XPRI, DRAIN, BLACK)
    junction(cv, XPRI, DRAIN)
    # Primary winding, dotted at the line end.
    cv.vline(XPRI, TOP, 36, BLACK)
    end = coil_v(cv, XPRI, 36, 4, 1)
    cv.vline(XPRI, end, DRAIN, BLACK)
    junction(cv, XPRI - 4, 39, BLUE)
    # Switcher, and its control pin with the bypass capacitor and the feedback photo-transistor.
    cx, cy = switcher(cv, family, packages)
    cv.hline(cx, 210, cy, BLACK)
    capacitor_v(cv, 180, cy, GROUND)
    junction(cv, 180, cy)
    junction(cv, 180, GROUND)
    junction(cv, XPRI, GROUND)
    phototransistor(cv, 210, cy, GROUND)


def phototransistor(cv, x, collector_y, emitter_y):
    """Collector wire arrives from the left at collector_y; emitter goes down to emitter_y."""
    bx, by = x - 5, (collector_y + emitter_y) // 2
    cv.vline(bx, by - 5, by + 5, BLUE)
    cv.vline(x, collector_y, by - 6, BLACK)
    cv.line(x, by - 6, bx, by - 2, BLUE)
    cv.line(bx, by + 2, x, by + 6, BLUE)
    cv.fill_polygon([(x, by + 6), (x - 4, by + 5), (x - 1, by + 2)], BLUE)
    cv.vline(x, by + 6, emitter_y, BLACK)
    light_arrows(cv, bx - 12, by - 7, 1)
    cv.text(x + 5, by - 3, 'U2', BLACK)


def transformer(cv):
    cv.vline(149, 36, 76, BLUE)
    cv.vline(151, 36, 76, BLUE)
    end = coil_v(cv, XSEC, 36, 4, -1)
    cv.text(144, 18, 'T1', BLACK)
    junction(cv, XSEC + 4, end - 3, BLUE)
    cv.vline(XSEC, TOP, 36, BLACK)
    cv.vline(XSEC, end, RETURN, BLACK)


def secondary_side(cv):
    transformer(cv)
    right = 264
    cv.hline(XSEC, right, TOP, BLACK)
    cv.hline(XSEC, right, RETURN, BLACK)
    diode(cv, 176, TOP, 1, 0)
    cv.text(172, 17, 'D2', BLACK)
    capacitor_v(cv, 196, TOP, RETURN, polarised=True)
    cv.text(205, 52, 'CO', BLACK)
    # Feedback: the optocoupler's LED in series with a reference zener across the output.
    fx = 222
    resistor_v(cv, fx, TOP, 48)
    diode(cv, fx, 54, 0, 1)
    light_arrows(cv, fx + 6, 55, -1)
    cv.text(fx + 8, 42, 'U2', BLACK)
    diode(cv, fx, 72, 0, -1, zener=True)
    cv.vline(fx, 48, 51, BLACK)
    cv.vline(fx, 57, 69, BLACK)
    cv.vline(fx, 75, RETURN, BLACK)
    # The load, at the output terminals.
    resistor_v(cv, 248, TOP, RETURN)
    cv.text(254, 52, 'RL', BLACK)
    terminal(cv, right + 2, TOP)
    terminal(cv, right + 2, RETURN)
    cv.text(238, 17, 'VOUT', BLACK)
    cv.text(252, 88, 'RTN', BLACK)
    for x in (196, fx, 248):
        junction(cv, x, TOP)
        junction(cv, x, RETURN)


def isolation(cv):
    cv.line(155, 90, 155, 132, GREY, dash=2)


def draw_schematic(cv, dc, family, packages, caption=None):
    if caption is None:
        caption = '%s  %s' % (FAMILY_NAMES[family], ', '.join(PACKAGE_SHORT[p] for p in packages))
    schematic_caption(cv, caption, 'DC input' if dc else 'AC input')
    rail_x = dc_input(cv) if dc else ac_input(cv)
    primary_side(cv, rail_x, family, packages)
    secondary_side(cv)


# --------------------------------------------------------------------------------------
# Package pictures, 72 x 72: each outline in its column with its name below, and a caption.

PACKAGE = (72, 72)


def package_frame(cv, caption, names):
    cv.text_centred(36, 2, caption, NAVY)
    columns = [36] if len(names) == 1 else [18, 54]
    for cx, name in zip(columns, names):
        cv.text_centred(cx, 63, name, BLACK)


def lead(cv, x0, y0, x1, y1):
    cv.fill_rect(x0, y0, x1, y1, SILVER)
    cv.rect(x0, y0, x1, y1, SHADE)


def dip8(cv, cx):
    """Through-hole DIP-8 seen from above: long pins, notch and pin-1 mark."""
    x0, x1, y0, y1 = cx - 9, cx + 9, 16, 54
    for k in range(4):
        y = 21 + 9 * k
        lead(cv, x0 - 6, y, x0 - 1, y + 3)
        lead(cv, x1 + 1, y, x1 + 6, y + 3)
    cv.fill_rect(x0, y0, x1, y1, BODY)
    cv.arc(cx, y0, 3, HILITE, lambda dx, dy: dy >= 0)
    cv.fill_circle(x0 + 5, y0 + 8, 2, HILITE)


def smd8(cv, cx):
    """Surface-mount SMD-8: a smaller body with short gull-wing feet."""
    x0, x1, y0, y1 = cx - 7, cx + 7, 22, 48
    for k in range(4):
        y = 24 + 6 * k
        lead(cv, x0 - 5, y, x0 - 1, y + 2)
        lead(cv, x1 + 1, y, x1 + 5, y + 2)
    cv.fill_rect(x0, y0, x1, y1, BODY)
    cv.hline(x0, x1, y0 + 4, HILITE)
    junction(cv, x0 + 4, y0 + 8, HILITE)


def three_legs(cv, cx, y0, y1):
    for x in (cx - 7, cx, cx + 7):
        lead(cv, x - 2, y0, x + 2, y0 + 3)
        lead(cv, x - 1, y0 + 3, x + 1, y1)


def to220(cv, cx):
    """TO-220 from the front: metal tab with its mounting hole, body, three legs."""
    lead(cv, cx - 11, 10, cx + 11, 25)
    cv.fill_circle(cx, 17, 3, WHITE)
    cv.circle(cx, 17, 3, SHADE)
    cv.fill_rect(cx - 11, 25, cx + 11, 43, BODY)
    three_legs(cv, cx, 44, 58)


def to262(cv, cx):
    """TO-262: the TO-220 body and legs with the tab cut short and no hole."""
    lead(cv, cx - 11, 20, cx + 11, 25)
    cv.fill_rect(cx - 11, 25, cx + 11, 43, BODY)
    three_legs(cv, cx, 44, 58)


def to263(cv, cx):
    """TO-263 from above: wide soldered tab behind the body, two bent legs, centre leg cut."""
    lead(cv, cx - 16, 12, cx + 16, 20)
    cv.fill_rect(cx - 19, 20, cx + 19, 46, BODY)
    cv.hline(cx - 19, cx + 19, 24, HILITE)
    for x in (cx - 11, cx + 11):
        lead(cv, x - 2, 47, x + 2, 58)
    lead(cv, cx - 2, 47, cx + 2, 49)


def draw_package(cv, package, caption):
    if package == 3:
        package_frame(cv, caption, ['DIP-8', 'SMD-8'])
        dip8(cv, 18)
        smd8(cv, 54)
    elif package == 12:
        package_frame(cv, caption, ['TO-220', 'TO-262'])
        to220(cv, 18)
        to262(cv, 54)
    elif package == 16:
        package_frame(cv, caption, ['TO-263'])
        to263(cv, 36)
    else:
        raise ValueError('no outline for package %d' % package)


# --------------------------------------------------------------------------------------
# The pictures, by resource ID. Package values: 3 is P/G, 12 is Y/F, 16 is R.

PICTURES = {}


def picture(resource_id, size):
    def register(draw):
        PICTURES[resource_id] = (size, draw)
        return draw
    return register


@picture(260, SCHEMATIC)
def jaxkq130_ac_pg(cv): draw_schematic(cv, False, 14, [3])
@picture(261, SCHEMATIC)
def mivofet_ac_pg(cv): draw_schematic(cv, False, 19, [3])
@picture(262, SCHEMATIC)
def jax22x_dc(cv): draw_schematic(cv, True, 18, [3, 12])
@picture(263, SCHEMATIC)
def jaxkw130_dc(cv): draw_schematic(cv, True, 16, [3, 12])
@picture(264, SCHEMATIC)
def jaxkq130_dc_pg(cv): draw_schematic(cv, True, 14, [3])
@picture(265, SCHEMATIC)
def jaxkq130_dc_yf_r(cv): draw_schematic(cv, True, 14, [12, 16])
@picture(266, SCHEMATIC)
def jax22x_ac(cv): draw_schematic(cv, False, 18, [3, 12])
@picture(267, SCHEMATIC)
def jaxkw130_ac(cv): draw_schematic(cv, False, 16, [3, 12])
@picture(268, SCHEMATIC)
def jaxkq130_ac_yf_r(cv): draw_schematic(cv, False, 14, [12, 16])
# No design maps to 269; it is kept as the generic flyback figure.
@picture(269, SCHEMATIC)
def generic_ac(cv): draw_schematic(cv, False, None, [], caption='Flyback')
@picture(270, SCHEMATIC)
def mivofet_dc_pg(cv): draw_schematic(cv, True, 19, [3])
@picture(1004, SCHEMATIC)
def jaxkq65_dc_yf_r(cv): draw_schematic(cv, True, 15, [12, 16])
@picture(1005, SCHEMATIC)
def jaxkq65_ac_pg(cv): draw_schematic(cv, False, 15, [3])
@picture(1006, SCHEMATIC)
def jaxkq65_ac_yf_r(cv): draw_schematic(cv, False, 15, [12, 16])
@picture(1007, SCHEMATIC)
def jaxkw65_dc(cv): draw_schematic(cv, True, 17, [3, 12])
@picture(1008, SCHEMATIC)
def jaxkq65_dc_pg(cv): draw_schematic(cv, True, 15, [3])
@picture(1009, SCHEMATIC)
def jaxkw65_ac(cv): draw_schematic(cv, False, 17, [3, 12])

@picture(271, PACKAGE)
def jax22x_pg(cv): draw_package(cv, 3, 'JAX22X P/G')
@picture(272, PACKAGE)
def jax22x_yf(cv): draw_package(cv, 12, 'JAX22X Y/F')
@picture(273, PACKAGE)
def pg(cv): draw_package(cv, 3, 'P/G')
@picture(274, PACKAGE)
def yf(cv): draw_package(cv, 12, 'Y/F')
@picture(275, PACKAGE)
def r(cv): draw_package(cv, 16, 'R')


def render(resource_id):
    (width, height), draw = PICTURES[resource_id]
    cv = Canvas(width, height)
    draw(cv)
    return bmp_bytes(cv)


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    out_dir = args[0]
    os.makedirs(out_dir, exist_ok=True)
    stale = []
    for resource_id in sorted(PICTURES):
        path = os.path.join(out_dir, '%d.bmp' % resource_id)
        data = render(resource_id)
        if check:
            try:
                with open(path, 'rb') as f:
                    if f.read() != data:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, 'wb') as f:
                f.write(data)
    for path in stale:
        sys.stderr.write('differs from its drawing: %s\n' % path)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
