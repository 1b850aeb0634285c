#!/usr/bin/python3
"""Layered 8-bit RGB PSDs for the window tests, written byte by byte so that the fixtures owe
nothing to the reader under test, each read back by python3-psd-tools (an independent
reader) before it is used, and their composite as psd-tools makes it.

  layered_psd.py scene <scene.json>      the document a scene describes: {"path", "width",
                                         "height", "layers": [...]}, layers top first, each
                                         {"name", "png", "x", "y"} (its pixels, unpremultiplied,
                                         and where their top left lies on the canvas) and
                                         optionally "mask": {"png" (grey), "x", "y",
                                         "background" (0 or 255, the mask outside its own
                                         rectangle)}; the merged picture is PIL's composite
                                         of the layers through their masks, which must cover
                                         the canvas with opaque pixels
  layered_psd.py merged <file.psd>       300 x 200: a background over the canvas and the
                                         120 x 100 "Pink square" at (90, 50), with the file's
                                         merged picture; that picture also holds a green
                                         corner of 24 x 24 the layer records do not (as a
                                         file's layer effects are held only there)
  layered_psd.py layers-only <file.psd>  300 x 200 with no merged picture (the version
                                         information says so, the image data is left white,
                                         as writers that keep only the layers leave it):
                                         "Sky" from (-40, -30) past the canvas's top left,
                                         "Green" from (-30, 120) past its left edge and
                                         "Pink square" at (220, 150) past its bottom right
  layered_psd.py composite <file.psd> <file.png>
                                         psd-tools' composite of the file (its merged picture
                                         where the file holds one, else its layers) as RGB
"""
import json
import struct
import sys

WIDTH, HEIGHT = 300, 200
BACKGROUND = (40, 90, 160)
PINK = (240, 110, 190)
SKY = (60, 140, 200)
GREEN = (50, 180, 80)
CORNER = (10, 200, 60)


class Mask:
    """A layer's mask: its own rectangle on the canvas, its values there (one byte each, row
    by row) and its value everywhere else."""

    def __init__(self, left, top, width, height, values, background):
        self.left, self.top, self.width, self.height = left, top, width, height
        self.values, self.background = values, background


class Layer:
    """A layer: its name, its rectangle on the canvas, its planes (alpha, red, green, blue;
    one byte a pixel, row by row) and its mask or None."""

    def __init__(self, name, left, top, width, height, planes, mask=None):
        self.name, self.left, self.top, self.width, self.height = name, left, top, width, height
        self.planes, self.mask = planes, mask


def flat_layer(name, left, top, width, height, colour):
    return Layer(name, left, top, width, height, [b"\xff" * (width * height)] + flat(colour, width, height))


def pascal(text, multiple):
    raw = text.encode("latin-1")[:255]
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
    """`layers` bottom first; each plane without compression."""
    records, pixels = b"", b""
    for layer in layers:
        channels = list(zip((-1, 0, 1, 2), layer.planes))
        mask_data = b""
        if layer.mask is not None:
            m = layer.mask
            channels.append((-2, m.values))
            # Its rectangle (top, left, bottom, right), its colour outside it, its flags (on
            # the canvas, enabled, not inverted) and the padding to 20 bytes.
            mask_data = struct.pack(">iiiiBB", m.top, m.left, m.top + m.height, m.left + m.width, m.background, 0)
            mask_data += b"\0\0"
        records += struct.pack(">iiii", layer.top, layer.left, layer.top + layer.height, layer.left + layer.width)
        records += struct.pack(">H", len(channels))
        for ident, plane in channels:
            records += struct.pack(">hI", ident, 2 + len(plane))
        extra = struct.pack(">I", len(mask_data)) + mask_data + struct.pack(">I", 0) + pascal(layer.name, 4)
        records += b"8BIMnorm" + bytes([255, 0, 0, 0]) + struct.pack(">I", len(extra)) + extra
        for _, plane in channels:
            pixels += struct.pack(">H", 0) + plane
    info = struct.pack(">h", len(layers)) + records + pixels
    if len(info) % 2:
        info += b"\0"
    info = struct.pack(">I", len(info)) + info
    section = info + struct.pack(">I", 0)  # no global layer mask
    return struct.pack(">I", len(section)) + section


def write(path, width, height, layers, merged_planes, resources=b""):
    """`layers` bottom first; `merged_planes` the three planes of the merged picture."""
    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", 3, height, width, 8, 3)
    out = header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources
    out += layer_section(layers)
    out += struct.pack(">H", 0) + b"".join(merged_planes)
    with open(path, "wb") as f:
        f.write(out)
    check(path, width, height, layers)


def check(path, width, height, layers):
    """The file as psd-tools reads it: its size, each layer's name and rectangle, and each
    mask's rectangle and colour outside it."""
    from psd_tools import PSDImage
    psd = PSDImage.open(path)
    read, wanted = [], []
    for got, layer in zip(list(psd), layers):
        read.append((got.name, got.left, got.top, got.width, got.height))
        wanted.append((layer.name, layer.left, layer.top, layer.width, layer.height))
        if layer.mask is not None:
            m = layer.mask
            read.append((got.mask.left, got.mask.top, got.mask.width, got.mask.height, got.mask.background_color))
            wanted.append((m.left, m.top, m.width, m.height, m.background))
    assert psd.size == (width, height) and len(psd) == len(layers) and read == wanted, (psd.size, read, wanted)


def scene(path):
    from PIL import Image, ImageChops
    description = json.load(open(path))
    width, height = description["width"], description["height"]
    layers = []
    merged = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for wanted in reversed(description["layers"]):
        image = Image.open(wanted["png"]).convert("RGBA")
        x, y = wanted["x"], wanted["y"]
        w, h = image.size
        red, green, blue, alpha = image.split()
        mask = None
        placed = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        placed.paste(image, (x, y))
        if "mask" in wanted:
            m = wanted["mask"]
            grey = Image.open(m["png"]).convert("L")
            mask = Mask(m["x"], m["y"], grey.size[0], grey.size[1], grey.tobytes(), m["background"])
            over = Image.new("L", (width, height), m["background"])
            over.paste(grey, (m["x"], m["y"]))
            placed.putalpha(ImageChops.multiply(placed.getchannel("A"), over))
        layers.append(Layer(wanted["name"], x, y, w, h, [p.tobytes() for p in (alpha, red, green, blue)], mask))
        merged = Image.alpha_composite(merged, placed)
    assert merged.getextrema()[3][0] == 255, "the layers leave part of the canvas uncovered"
    write(description["path"], width, height, layers, [p.tobytes() for p in merged.convert("RGB").split()])


def merged(path):
    layers = [flat_layer("Background", 0, 0, WIDTH, HEIGHT, BACKGROUND), flat_layer("Pink square", 90, 50, 120, 100, PINK)]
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
    write(path, WIDTH, HEIGHT, layers, planes, resource(1057, version_info(True)))


def layers_only(path):
    layers = [flat_layer("Sky", -40, -30, 360, 250, SKY), flat_layer("Green", -30, 120, 80, 60, GREEN),
              flat_layer("Pink square", 220, 150, 120, 100, PINK)]
    write(path, WIDTH, HEIGHT, layers, [b"\xff" * (WIDTH * HEIGHT)] * 3, resource(1057, version_info(False)))


def composite(path, png):
    from psd_tools import PSDImage
    PSDImage.open(path).composite().convert("RGB").save(png)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "scene":
        scene(sys.argv[2])
    elif command == "merged":
        merged(sys.argv[2])
    elif command == "layers-only":
        layers_only(sys.argv[2])
    elif command == "composite":
        composite(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + command)
