#!/usr/bin/env python3
"""Halves a screenshot (2x2 pixels averaged) and writes it as an RGB PNG, for the README's course grid;
with --keep-size only drops the alpha channel and packs it tighter:
   scripts/shrink-png.py IN.png OUT.png [--keep-size]
Reads the 8-bit RGB/RGBA PNGs the game writes; needs nothing beyond Python itself."""
import struct, sys, zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: only 8-bit RGB or RGBA screenshots are read")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\x02" + up(r, p) for r, p in zip(rows, [None] + rows[:-1]))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def up(row, prev):
    """The 'up' filter: each byte minus the one above it, which suits smooth screenshots."""
    return bytes(row) if prev is None else bytes((a - b) & 255 for a, b in zip(row, prev))


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--keep-size"):
        sys.exit("usage: shrink-png.py IN.png OUT.png [--keep-size]")
    w, h, bpp, rows = read_png(sys.argv[1])
    if len(sys.argv) == 4:
        write_png(sys.argv[2], w, h, [bytearray(b for x in range(w) for b in r[x * bpp:x * bpp + 3]) for r in rows])
        return
    out = []
    for y in range(0, h - 1, 2):
        r0, r1, line = rows[y], rows[y + 1], bytearray()
        for x in range(0, w - 1, 2):
            for ch in range(3):
                i, j = x * bpp + ch, (x + 1) * bpp + ch
                line.append((r0[i] + r0[j] + r1[i] + r1[j] + 2) // 4)
        out.append(line)
    write_png(sys.argv[2], w // 2, h // 2, out)


if __name__ == "__main__":
    main()
