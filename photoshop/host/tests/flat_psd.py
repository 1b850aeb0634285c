#!/usr/bin/python3
"""Flat PSDs (no layer section, only the merged image) written byte by byte, so that the
fixtures owe nothing to the readers under test, and what independent readers
(python3-psd-tools for PSD and PSB, python3-tifffile for TIFF) see in a written file.

  flat_psd.py make <file.psd> <kind>    writes a fixture of the kind:
                                          rgb8          RGB, 8 bits, 7 x 5
                                          rgb16-alpha3  RGB, 16 bits, 7 x 5, with the alpha
                                                        channels "Alpha 1" to "Alpha 3"
                                          grey8         greyscale, 8 bits, 7 x 5
                                          grey16        greyscale, 16 bits, 7 x 5
                                          indexed1      indexed colour, 8 bits, 7 x 5, one
                                                        channel, no colour table
                                          indexed3      the same with three channels stored
                                          indexed1-transparency  the same with one
                                                        channel and a transparency index
                                          indexed1-layered  one channel, no colour table,
                                                        and one layer
                                          indexed1-table  one channel with its colour table
                                          indexed1-table-short  a colour table of 768 bytes
                                                        declared and the file ending after
                                                        100 of them
                                          psd-tools     what psd-tools' own writer makes of
                                                        a 64 x 48 RGB picture of one colour
                                                        (200, 100, 50)
                                        and prints what it wrote, as dump prints it
  flat_psd.py dump <file>               prints what psd-tools reads of a PSD or PSB, as
                                        JSON: size, depth, colour mode, channel count, the
                                        alpha names resource, the layer count and the
                                        merged image's planes (every sample as stored)
  flat_psd.py tiff <file.tif>           prints what tifffile reads of a TIFF: size, depth,
                                        samples per pixel and each sample plane
"""
import json
import struct
import sys

WIDTH, HEIGHT = 7, 5
RGB, GREY, INDEXED = 3, 1, 2


def sample(channel, x, y, depth):
    # Every plane differs from the others and from 0, row by row and column by column: a
    # plane lost, moved or swapped shows.
    value = (40 + 23 * channel + 9 * x + 17 * y) % 250 + 2
    return value * 257 + 3 * x if depth == 16 else value


def plane(channel, depth):
    values = [sample(channel, x, y, depth) for y in range(HEIGHT) for x in range(WIDTH)]
    return struct.pack(">%d%s" % (len(values), "H" if depth == 16 else "B"), *values)


def pascal(text):
    raw = text.encode("latin-1")
    return bytes([len(raw)]) + raw


def unicode_string(text):
    units = text.encode("utf-16-be")
    return struct.pack(">I", len(units) // 2) + units


def resource(ident, data):
    block = b"8BIM" + struct.pack(">H", ident) + b"\0\0" + struct.pack(">I", len(data)) + data
    return block + (b"\0" if len(data) % 2 else b"")


def make_flat(path, mode, depth, alphas):
    colour = 3 if mode == RGB else 1
    resources = resource(1005, struct.pack(">IHHIHH", 72 << 16, 1, 1, 72 << 16, 1, 1))
    if alphas:
        resources += resource(1006, b"".join(pascal(name) for name in alphas))
        resources += resource(1045, b"".join(unicode_string(name) for name in alphas))
    channels = colour + len(alphas)
    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", channels, HEIGHT, WIDTH, depth, mode)
    image = struct.pack(">H", 0) + b"".join(plane(c, depth) for c in range(channels))
    with open(path, "wb") as f:
        # No colour mode data, the resources, an empty layer and mask section, the image.
        f.write(header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources + struct.pack(">I", 0) + image)


def make_indexed(path, channels, table=0, table_written=None, transparency=False, layered=False):
    resources = resource(1005, struct.pack(">IHHIHH", 72 << 16, 1, 1, 72 << 16, 1, 1))
    if transparency:
        resources += resource(1047, struct.pack(">H", 4))
    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", channels, HEIGHT, WIDTH, 8, INDEXED)
    colours = bytes((i * 7) % 256 for i in range(table))
    colours = colours[:table_written] if table_written is not None else colours
    layers = b""
    if layered:
        # One layer over the canvas: its transparency (-1) and its index plane (0), raw.
        raw = WIDTH * HEIGHT
        record = struct.pack(">iiiiH", 0, 0, HEIGHT, WIDTH, 2) + struct.pack(">hI", -1, 2 + raw) + struct.pack(">hI", 0, 2 + raw)
        extra = struct.pack(">II", 0, 0) + pascal("Ink") + b"\0" * 0
        extra += b"\0" * ((4 - len(pascal("Ink")) % 4) % 4)
        record += b"8BIMnorm" + bytes([255, 0, 1, 0]) + struct.pack(">I", len(extra)) + extra
        info = struct.pack(">h", 1) + record + struct.pack(">H", 0) + b"\xff" * raw + struct.pack(">H", 0) + plane(0, 8)
        if len(info) % 2:
            info += b"\0"
        layers = struct.pack(">I", len(info)) + info + struct.pack(">I", 0)
    image = struct.pack(">H", 0) + b"".join(plane(c, 8) for c in range(channels))
    with open(path, "wb") as f:
        f.write(header + struct.pack(">I", table) + colours)
        if table_written is None:
            f.write(struct.pack(">I", len(resources)) + resources + struct.pack(">I", len(layers)) + layers + image)


def make(path, kind):
    if kind == "rgb8":
        make_flat(path, RGB, 8, [])
    elif kind == "rgb16-alpha3":
        make_flat(path, RGB, 16, ["Alpha 1", "Alpha 2", "Alpha 3"])
    elif kind == "grey8":
        make_flat(path, GREY, 8, [])
    elif kind == "grey16":
        make_flat(path, GREY, 16, [])
    elif kind == "indexed1":
        make_indexed(path, 1)
    elif kind == "indexed3":
        make_indexed(path, 3)
    elif kind == "indexed1-transparency":
        make_indexed(path, 1, transparency=True)
    elif kind == "indexed1-layered":
        make_indexed(path, 1, layered=True)
    elif kind == "indexed1-table":
        make_indexed(path, 1, table=768)
    elif kind == "indexed1-table-short":
        make_indexed(path, 1, table=768, table_written=100)
    elif kind == "psd-tools":
        from PIL import Image
        from psd_tools import PSDImage
        PSDImage.frompil(Image.new("RGB", (64, 48), (200, 100, 50))).save(path)
    else:
        raise SystemExit("no fixture of the kind " + kind)


def dump(path):
    from psd_tools import PSDImage
    from psd_tools.constants import Resource

    psd = PSDImage.open(path)
    header = psd._record.header
    planes = psd._record.image_data.get_data(header, True)
    form = "H" if header.depth == 16 else "B"
    merged = [list(struct.unpack(">%d%s" % (len(p) // (2 if form == "H" else 1), form), p)) for p in planes]
    names = psd.image_resources.get_data(Resource.ALPHA_NAMES_UNICODE)
    print(json.dumps({
        "width": psd.width,
        "height": psd.height,
        "depth": header.depth,
        "mode": int(header.color_mode),
        "channels": header.channels,
        "alpha_names": list(names) if names is not None else None,
        "layers": len(list(psd.descendants())),
        "merged": merged,
    }))


def tiff(path):
    import tifffile

    with tifffile.TiffFile(path) as f:
        page = f.pages[0]
        data = page.asarray()
        planes = [data.flatten().tolist()] if data.ndim == 2 else [data[:, :, c].flatten().tolist() for c in range(data.shape[2])]
        print(json.dumps({
            "width": page.imagewidth,
            "height": page.imagelength,
            "depth": page.bitspersample,
            "samples": page.samplesperpixel,
            "planes": planes,
        }))


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
        try:
            dump(sys.argv[2])
        except Exception as error:  # a damaged fixture psd-tools refuses as well
            print(json.dumps({"unreadable": type(error).__name__}))
    elif len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "tiff":
        tiff(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
