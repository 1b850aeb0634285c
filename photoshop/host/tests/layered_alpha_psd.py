#!/usr/bin/python3
"""A layered 16-bit RGB PSD with a named alpha channel, written byte by byte so that the
fixture owes nothing to the readers under test, and what python3-psd-tools (an independent
reader) sees in such a file.

  layered_alpha_psd.py make <file.psd> [raw|rle|zip|zip-prediction] [names]
                                         writes the fixture (10 x 6 pixels; "Mask A" is
                                         above 65400 on its left half and below 200 on its
                                         right), its merged
                                         image stored as asked (raw when not said; the
                                         others packed by psd-tools); names "padded"
                                         writes only the Pascal names block, with its
                                         pad byte counted in the block's size, and
                                         "padded-unicode" only the Unicode one, ending
                                         in a zero count, as some writers do
  layered_alpha_psd.py dump <file.psd>   prints what psd-tools reads, as JSON: size, depth,
                                         channel count, the alpha names resource, the layers
                                         (name, bounds, samples per plane) and the merged
                                         image's planes, every 16-bit sample as read
"""
import json
import struct
import sys

WIDTH, HEIGHT = 10, 6


def mask_a(x, y):
    # Nearly opaque on the left half, nearly clear on the right: a shape a resize keeps,
    # with samples that vary, as a packed or predicted plane must bring back.
    return 65535 - 7 * y - 3 * x if x < WIDTH // 2 else 11 * x + 5 * y


def be16(values):
    return b"".join(struct.pack(">H", v) for v in values)


def plane(width, height, sample):
    return be16(sample(x, y) for y in range(height) for x in range(width))


def pascal(text, multiple):
    raw = text.encode("latin-1")
    data = bytes([len(raw)]) + raw
    while len(data) % multiple:
        data += b"\0"
    return data


def unicode_string(text):
    units = text.encode("utf-16-be")
    return struct.pack(">I", len(units) // 2) + units


def resource(ident, data):
    block = b"8BIM" + struct.pack(">H", ident) + b"\0\0" + struct.pack(">I", len(data)) + data
    return block + (b"\0" if len(data) % 2 else b"")


def make(path, storage="raw", names="plain"):
    # Layers bottom first: an opaque one over the whole canvas and a half-clear one on top.
    layers = [
        ("Bottom", (0, 0, WIDTH, HEIGHT), [
            (-1, lambda x, y: 65535),
            (0, lambda x, y: 3000 + x * 5000),
            (1, lambda x, y: 2000 + y * 9000),
            (2, lambda x, y: 40000),
        ]),
        ("Top", (2, 1, 8, 5), [
            (-1, lambda x, y: 65535 if (x + y) % 2 == 0 else 20000),
            (0, lambda x, y: 60000),
            (1, lambda x, y: 1000 * (x + 1)),
            (2, lambda x, y: 7000 * (y + 1)),
        ]),
    ]
    records, pixels = b"", b""
    for name, (left, top, right, bottom), channels in layers:
        w, h = right - left, bottom - top
        records += struct.pack(">iiii", top, left, bottom, right) + struct.pack(">H", len(channels))
        for ident, sample in channels:
            data = plane(w, h, sample)
            records += struct.pack(">hI", ident, 2 + len(data))
            pixels += struct.pack(">H", 0) + data
        extra = struct.pack(">II", 0, 0) + pascal(name, 4)
        records += b"8BIMnorm" + bytes([255, 0, 0, 0]) + struct.pack(">I", len(extra)) + extra
    info = struct.pack(">h", len(layers)) + records + pixels
    if len(info) % 2:
        info += b"\0"
    section = struct.pack(">I", len(info)) + info + struct.pack(">I", 0)  # layer info, no global mask
    layer_section = struct.pack(">I", len(section)) + section

    resources = resource(1005, struct.pack(">IHHIHH", 72 << 16, 1, 1, 72 << 16, 1, 1))
    if names == "padded":
        resources += resource(1006, pascal("Mask A", 2))
    elif names == "padded-unicode":
        resources += resource(1045, unicode_string("Mask A") + struct.pack(">I", 0))
    else:
        resources += resource(1006, pascal("Mask A", 1))
        resources += resource(1045, unicode_string("Mask A"))

    # The merged image: what the layers show (Top over Bottom), then the alpha channel.
    def merged(channel):
        def sample(x, y):
            below = layers[0][2][channel + 1][1](x, y)
            left, top, right, bottom = layers[1][1]
            if left <= x < right and top <= y < bottom:
                a = layers[1][2][0][1](x - left, y - top)
                above = layers[1][2][channel + 1][1](x - left, y - top)
                return (above * a + below * (65535 - a) + 32767) // 65535
            return below
        return sample

    planes = b"".join(plane(WIDTH, HEIGHT, merged(c)) for c in range(3)) + plane(WIDTH, HEIGHT, mask_a)
    kinds = {"raw": 0, "rle": 1, "zip": 2, "zip-prediction": 3}
    if storage != "raw":
        from psd_tools.compression import compress
        planes = compress(planes, kinds[storage], WIDTH, HEIGHT * 4, 16, 1)
    image = struct.pack(">H", kinds[storage]) + planes

    header = b"8BPS" + struct.pack(">H", 1) + b"\0" * 6 + struct.pack(">HIIHH", 4, HEIGHT, WIDTH, 16, 3)
    with open(path, "wb") as f:
        f.write(header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources + layer_section + image)


def dump(path):
    from psd_tools import PSDImage
    from psd_tools.constants import Resource

    psd = PSDImage.open(path)
    header = psd._record.header
    planes = psd._record.image_data.get_data(header, True)
    merged = [list(struct.unpack(">%dH" % (len(p) // 2), p)) for p in planes]
    names = psd.image_resources.get_data(Resource.ALPHA_NAMES_UNICODE)
    result = {
        "width": psd.width,
        "height": psd.height,
        "depth": psd.depth,
        "channels": header.channels,
        "alpha_names": list(names) if names is not None else None,
        "layers": [],
        "merged": merged,
    }
    for layer in psd:  # bottom first
        colour = layer.numpy("color")
        result["layers"].append({
            "name": layer.name,
            "bbox": list(layer.bbox),
            "colour": [[round(float(v) * 65535) for v in colour[:, :, c].flatten()] for c in range(colour.shape[2])],
        })
    print(json.dumps(result))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1:2] == ["make"] and len(sys.argv) in (3, 4, 5):
        make(*sys.argv[2:])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
