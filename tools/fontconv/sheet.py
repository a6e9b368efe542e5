"""Puts the candidate shots of compare.sh on one sheet.

    sheet.py SHOTS FONTS OUTPUT.png NAME...

For each NAME: its caption (SHOTS/NAME.caption) written in the candidate's own normal font (read
from FONTS/NAME.cpp, the table fontconv made), then SHOTS/NAME-list.png and SHOTS/NAME-sun.png side
by side at 1x, then a detail of each at 2x (the route report, and the times and angles of Sun Info). Ink black on
white; the sheet is a grey PNG written with zlib alone.
"""
import re
import struct
import sys
import zlib

GAP = 8


def read_png(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        (length,) = struct.unpack('>I', data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        elif kind == b'PLTE':
            palette = body
        elif kind == b'IDAT':
            idat += body
    raw = zlib.decompress(idat)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    stride = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b, c = prev[x], (prev[x - step] if x >= step else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    picture = []
    for line in rows:
        out = []
        for x in range(width):
            if depth < 8:
                per = 8 // depth
                v = line[x // per] >> (8 - depth * (x % per + 1)) & ((1 << depth) - 1)
                v = palette[3 * v] if colour == 3 else v * 255 // ((1 << depth) - 1)
            else:
                v = line[x * step]
                if colour == 3:
                    v = palette[3 * v]
            out.append(v)
        picture.append(out)
    return picture


def write_png(path, picture):
    height, width = len(picture), len(picture[0])
    raw = b''.join(b'\x00' + bytes(row) for row in picture)

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))

    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' +
                           chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def normal_font(path):
    text = open(path).read()
    table = re.search(r'font_normal_rows\[256\]\[(\d+)\] = \{(.*?)\n\};', text, re.S)
    return [[int(v, 16) for v in re.findall(r'0x([0-9A-F]{4})', line.split('//')[0])]
            for line in table.group(2).strip().split('\n')]


def caption(font, text, width):
    rows = [[255] * width for _ in range(11)]
    for i, ch in enumerate(text.encode('cp437', 'replace')):
        for y in range(11):
            for x in range(10):
                if 10 * i + x < width and font[ch][y] >> (15 - x) & 1:
                    rows[y][10 * i + x] = 0
    return rows


def scaled(picture, x, y, w, h, scale):
    return [[picture[y + r // scale][x + c // scale] for c in range(w * scale)]
            for r in range(h * scale)]


def main():
    shots, fonts, output, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    width = 2 * 640 + GAP
    sheet = []

    def put(blocks):
        height = max(len(b) for b in blocks)
        for r in range(height):
            row = []
            for k, b in enumerate(blocks):
                if k:
                    row += [255] * GAP
                row += b[r] if r < len(b) else [255] * len(b[0])
            sheet.append(row + [255] * (width - len(row)))

    for name in names:
        font = normal_font(f'{fonts}/{name}.cpp')
        title = open(f'{shots}/{name}.caption').read().strip()
        listing = read_png(f'{shots}/{name}-list.png')
        sun = read_png(f'{shots}/{name}-sun.png')
        put([caption(font, title, width)])
        sheet.extend([[255] * width for _ in range(4)])
        put([listing, sun])
        sheet.extend([[255] * width for _ in range(4)])
        put([scaled(listing, 0, 12, 320, 42, 2), scaled(sun, 48, 46, 320, 54, 2)])
        sheet.extend([[255] * width for _ in range(6)] + [[160] * width] + [[255] * width] * 6)
    write_png(output, sheet)


main()
