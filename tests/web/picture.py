#!/usr/bin/env python3
"""Reads a screenshot (8-bit PNG, not interlaced) and prints what the browser tests check:
`colours N` (distinct colours); for each X,Y given as fractions from the top left, `at X,Y R G B`
(the mean of the 5 x 5 pixels there); and for each X0,Y0,X1,Y1@X,Y, `differs BOX PERCENT`, the
share of the box's pixels far from the colour at X,Y (something standing on the ground there)."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    offset, idat = 8, b""
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        offset += 12 + length
    if depth != 8 or interlace or colour not in (2, 6):
        sys.exit(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    # Byte-wise sums of whole rows as one integer each (the top bits added apart, so no carry
    # crosses a byte): the Up filter, most rows of a browser's screenshot, without a loop per byte.
    low, high = int.from_bytes(b"\x7f" * stride, "big"), int.from_bytes(b"\x80" * stride, "big")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        if kind == 0:
            pass
        elif kind == 2:
            a, b = int.from_bytes(row, "big"), int.from_bytes(previous, "big")
            row = bytearray((((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(stride, "big"))
        elif kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        else:  # Average and Paeth, a byte at a time
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up, corner = previous[i], previous[i - channels] if i >= channels else 0
                if kind == 3: row[i] = (row[i] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def main():
    width, height, channels, rows = read_png(sys.argv[1])
    colours = {bytes(row[i:i + 3]) for row in rows for i in range(0, len(row), channels)}
    print(f"colours {len(colours)}")
    def pixel(fx, fy):
        x, y = int(fx * (width - 1)), int(fy * (height - 1))
        return rows[y][x * channels:x * channels + 3]

    for point in sys.argv[2:]:
        if "@" in point:
            box, reference = point.split("@")
            x0, y0, x1, y1 = (float(v) for v in box.split(","))
            base = pixel(*(float(v) for v in reference.split(",")))
            xs = range(int(x0 * (width - 1)), int(x1 * (width - 1)) + 1)
            ys = range(int(y0 * (height - 1)), int(y1 * (height - 1)) + 1)
            far = sum(1 for y in ys for x in xs
                      if sum(abs(rows[y][x * channels + c] - base[c]) for c in range(3)) > 120)
            print(f"differs {box} {100 * far // (len(xs) * len(ys))}")
            continue
        fx, fy = (float(v) for v in point.split(","))
        cx, cy = int(fx * (width - 1)), int(fy * (height - 1))
        samples = [rows[y][x * channels:x * channels + 3] for y in range(max(cy - 2, 0), min(cy + 3, height))
                   for x in range(max(cx - 2, 0), min(cx + 3, width))]
        mean = [sum(s[c] for s in samples) // len(samples) for c in range(3)]
        print(f"at {point} {mean[0]} {mean[1]} {mean[2]}")


if __name__ == "__main__":
    main()
