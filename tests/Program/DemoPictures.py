"""What the demo run tests read in the pictures kovo writes (--shot: 24-bit
BMP files), and PNG copies of them for a look.

    python3 DemoPictures.py hero PICTURE...    the hero's share of each picture
    python3 DemoPictures.py cloth PICTURE...   pixels of the largest piece of
                                               the hero's blue cloth
    python3 DemoPictures.py rain PICTURE...    pixels of thin rain streaks
    python3 DemoPictures.py border X0 Y0 X1 Y1 PICTURE...
                                               pixels outside the rectangle
                                               (edges inside) below the
                                               heads-up display that are not
                                               black
    python3 DemoPictures.py shotcorners PICTURE...
                                               dark pixels within the box of
                                               the hero's yellow shot
    python3 DemoPictures.py png FOLDER PICTURE...
                                               PNG copies into FOLDER

Each measure prints one line a picture: its file name and the figure. A
measure (or png) given no picture fails: a check whose choice of pictures
came out empty would otherwise pass without looking at any.
"""

import os
import struct
import sys
import zlib

# The rows the heads-up display draws over at the top of a 640 x 480 picture.
HUD_ROWS = 60


def read_bmp(path):
    """(width, height, rows): rows top first, each bytes of R, G, B."""
    data = open(path, 'rb').read()
    if data[:2] != b'BM':
        raise ValueError('%s: not a BMP file' % path)
    offset = struct.unpack_from('<I', data, 10)[0]
    width, height = struct.unpack_from('<ii', data, 18)
    if struct.unpack_from('<H', data, 28)[0] != 24:
        raise ValueError('%s: not a 24-bit BMP file' % path)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        at = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        bgr = data[at:at + width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return width, abs(height), rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    raw = b''.join(b'\0' + row for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
                  chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def is_hero(r, g, b):
    """The hero's cloth (blue), skin and cap (red) under the level's lights."""
    if b > r + 40 and b > g + 30 and r < 90:
        return True
    if r >= 40 and r > g > b and 0.70 * r <= g <= 0.84 * r and 0.50 * r <= b <= 0.68 * r:
        return True
    return r >= 60 and g < 0.35 * r and b < 0.35 * r


def hero_share(path):
    """The share of the picture below the heads-up display in the hero's
    colours (every second pixel of every second row)."""
    width, height, rows = read_bmp(path)
    hits = total = 0
    for y in range(HUD_ROWS, height, 2):
        row = rows[y]
        for x in range(0, width, 2):
            total += 1
            hits += is_hero(row[3 * x], row[3 * x + 1], row[3 * x + 2])
    return hits / total if total else 0.0


def is_cloth(r, g, b):
    """The hero's blue cloth (as the run tests' count of it)."""
    return b > r + 40 and b > g + 40 and r < 60 and g < 60


def cloth_piece(path):
    """The pixels of the largest piece (joined side by side) of the
    hero's blue cloth below the heads-up display. The hero's body is one
    piece of thousands; effects of that blue (the teleporter's sparks) are
    scattered small squares, that add up to as much but give no piece of
    more than a few hundred."""
    width, height, rows = read_bmp(path)
    cloth = [[is_cloth(row[3 * x], row[3 * x + 1], row[3 * x + 2]) for x in range(width)] for row in rows]
    largest = 0
    for y in range(HUD_ROWS, height):
        for x in range(width):
            if not cloth[y][x]:
                continue
            cloth[y][x] = False
            stack, size = [(x, y)], 0
            while stack:
                px, py = stack.pop()
                size += 1
                for nx, ny in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                    if 0 <= nx < width and HUD_ROWS <= ny < height and cloth[ny][nx]:
                        cloth[ny][nx] = False
                        stack.append((nx, ny))
            largest = max(largest, size)
    return largest


def is_rain_colour(r, g, b):
    # Pale blue, green at least as strong as red: the dark blue of shaded
    # walls and the violet glow around enemies are no rain.
    return b >= r + 20 and b >= g + 10 and r >= 96 and g >= r - 8


def rain_streaks(path):
    """Pixels of thin upright streaks in the rain's pale blue: the colour
    5 rows up and down, and not 4 pixels to either side. The light-blue
    columns and sparks of the level's effects are wider or rounder and
    give a few dozen at most."""
    width, height, rows = read_bmp(path)
    rain = [[is_rain_colour(row[3 * x], row[3 * x + 1], row[3 * x + 2]) for x in range(width)] for row in rows]
    count = 0
    for y in range(max(HUD_ROWS, 5), height - 5):
        line = rain[y]
        for x in range(4, width - 4):
            if line[x] and not line[x - 4] and not line[x + 4] and all(rain[y + d][x] for d in (-5, -3, 3, 5)):
                count += 1
    return count


def not_black_outside(path, x0, y0, x1, y1):
    width, height, rows = read_bmp(path)
    count = 0
    for y in range(HUD_ROWS, height):
        row = rows[y]
        for x in range(width):
            if x0 <= x <= x1 and y0 <= y <= y1:
                continue
            count += any(row[3 * x:3 * x + 3])
    return count


def shot_corners(path):
    """Dark pixels (no channel above 50) within the box of the pixels in
    the shot's yellow: its picture's corners, when its alpha map is lost."""
    width, height, rows = read_bmp(path)
    xs, ys = [], []
    for y in range(HUD_ROWS, height):
        row = rows[y]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r > 140 and g > 110 and b < 0.6 * g and r > g:
                xs.append(x)
                ys.append(y)
    if not xs:
        return -1
    count = 0
    for y in range(min(ys), max(ys) + 1):
        row = rows[y]
        for x in range(min(xs), max(xs) + 1):
            count += max(row[3 * x:3 * x + 3]) <= 50
    return count


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    what, args = argv[1], argv[2:]
    measures = {'hero': lambda p: '%.3f' % hero_share(p), 'cloth': cloth_piece, 'rain': rain_streaks,
                'shotcorners': shot_corners}
    if what not in measures and what not in ('png', 'border'):
        sys.exit(__doc__)
    pictures = args[1:] if what == 'png' else args[4:] if what == 'border' else args
    if not pictures:
        sys.exit('DemoPictures.py %s: no picture given' % what)
    if what == 'png':
        folder = args[0]
        os.makedirs(folder, exist_ok=True)
        for picture in pictures:
            name = os.path.splitext(os.path.basename(picture))[0] + '.png'
            write_png(os.path.join(folder, name), *read_bmp(picture))
        return
    if what == 'border':
        box = [int(v) for v in args[:4]]
        for picture in pictures:
            print(os.path.basename(picture), not_black_outside(picture, *box))
        return
    for picture in pictures:
        print(os.path.basename(picture), measures[what](picture))


if __name__ == '__main__':
    main(sys.argv)
