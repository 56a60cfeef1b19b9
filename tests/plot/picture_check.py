"""Checks a stage picture as a reader's tools see it.

picture_check.py SVG PNG: parses SVG with a real XML parser, finds that no two texts
overlap (their boxes judged from position, anchor, size and characters, generously), renders
it with rsvg-convert to PNG and finds that the rendering is not blank. Exit status 0 when all
hold; otherwise the reason on standard error.
"""

import struct
import subprocess
import sys
import zlib

from lxml import etree

SVG = "{http://www.w3.org/2000/svg}"


def text_boxes(root):
    boxes = []
    for node in root.iter(SVG + "text"):
        if node.get("transform"):
            continue  # the vertical axis titles stand alone in their margins
        text = "".join(node.itertext())
        # The size is the text's own or its nearest ancestor's.
        size = next(float(n.get("font-size")) for n in [node, *node.iterancestors()]
                    if n.get("font-size"))
        width = len(text) * size * 0.6
        x = float(node.get("x"))
        anchor = node.get("text-anchor", "start")
        left = {"start": x, "middle": x - width / 2, "end": x - width}[anchor]
        baseline = float(node.get("y"))
        boxes.append((left, baseline - size * 0.75, left + width, baseline + size * 0.2, text))
    return boxes


def overlapping(boxes):
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                return a[4], b[4]
    return None


def png_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[0], header[1], header[2], header[3]
    if depth != 8 or colour not in (2, 6):
        raise ValueError("unexpected PNG format")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    svg_path, png_path = sys.argv[1], sys.argv[2]
    root = etree.parse(svg_path).getroot()
    if root.tag != SVG + "svg":
        sys.exit("the root is not an svg element")
    clash = overlapping(text_boxes(root))
    if clash:
        sys.exit("texts overlap: %r and %r" % clash)
    # Half size: the pure-Python decoder below is slow, and the size changes nothing checked.
    subprocess.run(["rsvg-convert", "-w", "480", "-o", png_path, svg_path], check=True)
    width, height, channels, rows = png_pixels(png_path)
    dark = coloured = 0
    for line in rows:
        for x in range(0, width * channels, channels):
            r, g, b = line[x], line[x + 1], line[x + 2]
            if r + g + b < 300:
                dark += 1
            if b > r + 60:
                coloured += 1
    total = width * height
    if dark < total // 200 or coloured < total // 500:
        sys.exit("the rendering is nearly blank: %d dark and %d blue pixels of %d"
                 % (dark, coloured, total))


if __name__ == "__main__":
    main()
