#!/usr/bin/python3
"""Writes the seed inputs of fuzz_pshost_alpha_channels: small PSD and PSB files with named
alpha channels, written byte by byte (no image library involved), each merged image stored
one of the ways a file may store it, and one file whose merged image is cut short.

  alpha_psd_seeds.py <folder>
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 8, 4


def resource(ident, data):
    block = b"8BIM" + struct.pack(">H", ident) + b"\0\0" + struct.pack(">I", len(data)) + data
    return block + (b"\0" if len(data) % 2 else b"")


def unicode_names(names):
    out = b""
    for name in names:
        units = name.encode("utf-16-be")
        out += struct.pack(">I", len(units) // 2) + units
    return out


def pascal_names(names):
    return b"".join(bytes([len(n)]) + n.encode("latin-1") for n in names)


def plane(channel, depth):
    # Samples that differ from pixel to pixel and from plane to plane, so that a plane
    # taken from the wrong place or unpacked wrongly shows.
    values = [(channel * 61 + x * 17 + y * 29) % 256 for y in range(HEIGHT) for x in range(WIDTH)]
    if depth == 8:
        return bytes(values)
    return b"".join(struct.pack(">H", v * 257 + channel) for v in values)


def packbits_rows(data, row_bytes):
    # Every row as literal runs of at most 128 bytes.
    rows = []
    for start in range(0, len(data), row_bytes):
        row, packed = data[start:start + row_bytes], b""
        for at in range(0, len(row), 128):
            chunk = row[at:at + 128]
            packed += bytes([len(chunk) - 1]) + chunk
        rows.append(packed)
    return rows


def predicted(data, depth):
    out = bytearray(data)
    sample = depth // 8
    row = WIDTH * sample
    for start in range(0, len(out), row):
        if sample == 1:
            for x in range(WIDTH - 1, 0, -1):
                out[start + x] = (out[start + x] - out[start + x - 1]) % 256
        else:
            for x in range(WIDTH - 1, 0, -1):
                a = start + 2 * x
                value = ((out[a] << 8 | out[a + 1]) - (out[a - 2] << 8 | out[a - 1])) % 65536
                out[a], out[a + 1] = value >> 8, value & 255
    return bytes(out)


def image(planes, depth, storage, version):
    data = b"".join(planes)
    if storage == 0:
        return struct.pack(">H", 0) + data
    if storage == 1:
        rows = []
        for p in planes:
            rows += packbits_rows(p, WIDTH * depth // 8)
        counts = b"".join(struct.pack(">I" if version == 2 else ">H", len(r)) for r in rows)
        return struct.pack(">H", 1) + counts + b"".join(rows)
    if storage == 3:
        data = b"".join(predicted(p, depth) for p in planes)
    return struct.pack(">H", storage) + zlib.compress(data)


def psd(mode, colour, names, depth, storage, version=1, resources_kind=1045, padded=False):
    channels = colour + len(names)
    planes = [plane(c, depth) for c in range(channels)]
    header = b"8BPS" + struct.pack(">H", version) + b"\0" * 6 + struct.pack(">HIIHH", channels, HEIGHT, WIDTH, depth, mode)
    block = unicode_names(names) if resources_kind == 1045 else pascal_names(names)
    if padded:
        # As some writers pad the block inside its stated size: one more, empty name.
        block += b"\0\0\0\0" if resources_kind == 1045 else b"\0"
    resources = resource(1005, struct.pack(">IHHIHH", 72 << 16, 1, 1, 72 << 16, 1, 1)) + resource(resources_kind, block)
    layers = struct.pack(">Q" if version == 2 else ">I", 0)  # no layers
    return header + struct.pack(">I", 0) + struct.pack(">I", len(resources)) + resources + layers + \
        image(planes, depth, storage, version)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    seeds = {
        "rgb8-raw-two-alphas.psd": psd(3, 3, ["Mask A", "Mask B"], 8, 0),
        "rgb16-rle-one-alpha.psd": psd(3, 3, ["Mask A"], 16, 1),
        "grey8-zip-transparency-and-alpha-pascal.psd": psd(1, 1, ["Transparency", "Mask C"], 8, 2, resources_kind=1006),
        "cmyk16-zip-prediction-alpha.psd": psd(4, 4, ["Ink"], 16, 3),
        "rgb8-rle-alpha.psb": psd(3, 3, ["Mask A"], 8, 1, version=2),
        "rgb8-raw-alpha-padded-pascal.psd": psd(3, 3, ["Mask A"], 8, 0, resources_kind=1006, padded=True),
        "rgb16-zip-alpha-padded-unicode.psd": psd(3, 3, ["Mask A"], 16, 2, padded=True),
    }
    # The RLE file cut in the middle of its packed rows.
    whole = seeds["rgb16-rle-one-alpha.psd"]
    seeds["rgb16-rle-cut-short.psd"] = whole[:len(whole) - 40]
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1])
