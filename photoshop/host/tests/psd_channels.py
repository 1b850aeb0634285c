#!/usr/bin/python3
"""Writes what python3-psd-tools (a reader independent of ours) decodes of every layer
channel of a PSD or PSB, so that a test can compare it sample by sample.

  psd_channels.py <file.psd> <out.bin>

For each layer record in file order (bottom first), for each of its channels in record
order: the channel id (int16), the plane's width and height (uint32 each), the byte count
(uint32) and the decoded samples as the file holds them (16-bit ones big-endian), all
big-endian."""
import struct
import sys

from psd_tools import PSDImage


def main(path, out):
    psd = PSDImage.open(path)
    header = psd._record.header
    # 16- and 32-bit layers are kept in a tagged block after the global mask information.
    info = psd._record._get_layer_info()
    with open(out, "wb") as f:
        for record, channels in zip(info.layer_records, info.channel_image_data):
            for channel_info, data in zip(record.channel_info, channels):
                channel = int(channel_info.id)
                if channel == -2:
                    mask = record.mask_data
                    width, height = mask.right - mask.left, mask.bottom - mask.top
                else:
                    width, height = record.right - record.left, record.bottom - record.top
                samples = data.get_data(width, height, header.depth, header.version) if width and height else b""
                f.write(struct.pack(">hIII", channel, width, height, len(samples)))
                f.write(samples)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
