#!/usr/bin/python3
"""Layered 8-bit RGB PSDs of 300 x 200 pixels, written byte by byte so that the fixtures owe
nothing to the reader under test, and their composite as python3-psd-tools (an independent
reader) makes it.

  layered_psd.py merged <file.psd>       a background over the canvas and the 120 x 100
                                         "Pink square" at (90, 50), with the file's merged
                                         picture; that picture also holds a green corner of
                                         24 x 24 the layer records do not (as a file's layer
                                         effects are held only there)
  layered_psd.py layers-only <file.psd>  no merged picture (the version information says
                                         so, the image data is left white, as writers that
                                         keep only the layers leave it): "Sky" from (-40, -30)
                                         past the canvas's top left, "Green" from (-30, 120)
                                         past its left edge and "Pink square" at (220, 150)
                                         past its bottom right
  layered_psd.py composite <file.psd> <file.png>
                                         psd-tools' composite of the file (its merged picture
                                         where the file holds one, else its layers) as RGB
"""
import struct
import sys

WIDTH, HEIGHT = 300, 200
BACKGROUND = (40, 90, 160)
PINK = (240, 110, 190)
SKY = (60, 140, 200)
GREEN = (50, 180, 80)
CORNER = (10, 200, 60)


def pascal(text, multiple):
    raw = text.encode("latin-1")
    data = bytes([len(raw)]) + raw
    while len(data) % multiple:
        data += b"\0"
    return data


def resource(ident, data):
    block = b"8BIM" + struct.pack(">H", ident) + b"\0\0" + struct.pack(">I", len(data)) + data
    return block + (b"\0" if len(data) % 2 else b"")


def version_info(has_merged):
    # Version, whether the image data holds the real merged picture, then the writer's and
    # the reader's names (Unicode strings) and the file version.
    def unicode(text):
        units = text.encode("utf-16-be")
        return struct.pack(">I", len(units) // 2) + units
    return struct.pack(">IB", 1, 1 if has_merged else 0) + unicode("Fixture") + unicode("Fixture") + struct.pack(">I", 1)


def flat(colour, width, height):
    return [bytes([c]) * (width * height) for c in colour]


def layer_section(layers):
    """`layers` bottom first: (name, left, top, width, height, colour)."""
    records, pixels = b"", b""
    for name, left, top, width, height, colour in layers:
        planes = [b"\xff" * (width * height)] + flat(colour, width, height)
        records += struct.pack(">iiii", top, left, top + height, left + width) + struct.pack(">H", 4)
        for ident, plane in zip((-1, 0, 1, 2), planes):
            records += struct.pack(">hI", ident, 2 + len(plane))
        extra = struct.pack(">I", 0) + struct.pack(">I", 0) + pascal(name, 4)
        records += b"8BIMnorm" + bytes([255, 0, 0, 0]) + struct.pack(">I", len(extra)) + extra
        for plane in planes:
            pixels += struct.pack(">H", 0) + plane
    info = struct.pack(">h", len(layers)) + records + pixels
    if len(info) % 2:
        info += b"\0"
    info = struct.pack(">I", len(info)) + info
    section = info + struct.pack(">I", 0)  # no global layer mask
    return struct.pack(">I", len(section)) + section


def write(path, layers, merged_planes, resources=b""):
    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", 3, HEIGHT, WIDTH, 8, 3)
    out = header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources
    out += layer_section(layers)
    out += struct.pack(">H", 0) + b"".join(merged_planes)
    with open(path, "wb") as f:
        f.write(out)


def merged(path):
    layers = [("Background", 0, 0, WIDTH, HEIGHT, BACKGROUND), ("Pink square", 90, 50, 120, 100, PINK)]
    planes = []
    for c in range(3):
        plane = bytearray([BACKGROUND[c]]) * (WIDTH * HEIGHT)
        for y in range(HEIGHT):
            for x in range(WIDTH):
                if 90 <= x < 210 and 50 <= y < 150:
                    plane[y * WIDTH + x] = PINK[c]
                if x < 24 and y < 24:
                    plane[y * WIDTH + x] = CORNER[c]
        planes.append(bytes(plane))
    write(path, layers, planes, resource(1057, version_info(True)))


def layers_only(path):
    layers = [("Sky", -40, -30, 360, 250, SKY), ("Green", -30, 120, 80, 60, GREEN),
              ("Pink square", 220, 150, 120, 100, PINK)]
    write(path, layers, [b"\xff" * (WIDTH * HEIGHT)] * 3, resource(1057, version_info(False)))


def composite(path, png):
    from psd_tools import PSDImage
    PSDImage.open(path).composite().convert("RGB").save(png)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "merged":
        merged(sys.argv[2])
    elif command == "layers-only":
        layers_only(sys.argv[2])
    elif command == "composite":
        composite(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + command)
