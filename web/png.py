"""Reads 8-bit PNG files (grey, RGB, RGBA, palette; not interlaced) into RGB rows and compares two
pictures, with the standard library only."""
import struct
import zlib


def read(path):
    """Returns (width, height, rows): each row a bytes object of width * 3 (RGB)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, palette = 8, [], None
    width = height = depth = ctype = interlace = None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if depth != 8 or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced PNG files are read")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if ctype == 2:
            rgb = bytes(line)
        elif ctype == 6:
            rgb = bytes(v for j in range(width) for v in line[4 * j:4 * j + 3])
        elif ctype == 0:
            rgb = bytes(v for g in line for v in (g, g, g))
        elif ctype == 4:
            rgb = bytes(v for j in range(width) for v in (line[2 * j],) * 3)
        else:
            rgb = b"".join(palette[3 * i:3 * i + 3] for i in line)
        rows.append(rgb)
    return width, height, rows


def differing_share(a_path, b_path, level):
    """The share of pixels whose largest channel difference is over `level`."""
    wa, ha, ra = read(a_path)
    wb, hb, rb = read(b_path)
    if (wa, ha) != (wb, hb):
        raise ValueError(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
    off = 0
    for x, y in zip(ra, rb):
        for j in range(0, len(x), 3):
            if max(abs(x[j] - y[j]), abs(x[j + 1] - y[j + 1]), abs(x[j + 2] - y[j + 2])) > level:
                off += 1
    return off / (wa * ha)
