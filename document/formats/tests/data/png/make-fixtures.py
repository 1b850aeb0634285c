#!/usr/bin/python3
"""Makes the small PNG files of the format tests with programs of other makers: Python's
PIL writes grey, RGB, RGBA, 16-bit, palette and 1-bit files; ImageMagick writes the Adam7
twin of one of them. Beside each file, `<name>.expect` holds what ImageMagick decodes from
it, as raw samples (grey and alpha, or RGBA; 8-bit, or 16-bit big-endian), so the tests
compare our reader with an independent decoder. Run by hand; the files are kept.
  apt-get install python3-pil imagemagick"""
import os
import subprocess

from PIL import Image

IM = "/usr/bin/convert"  # the real ImageMagick, whatever else is on PATH
W, H = 13, 7
os.chdir(os.path.dirname(os.path.abspath(__file__)))


def value(x, y, c, top):
    return (x * 37 + y * 91 + c * 53) % (top + 1)


def rgb(x, y):
    return tuple(value(x, y, c, 255) for c in range(3))


def save(name, image, **kw):
    image.save(name, **kw)


def expect(name, gray, depth):
    kind = "GRAYA" if gray else "RGBA"
    out = subprocess.run([IM, name, "-depth", str(depth), "-endian", "MSB", f"{kind}:-"], check=True, capture_output=True).stdout
    with open(name[:-4] + ".expect", "wb") as f:
        f.write(out)


img = Image.new("RGB", (W, H))
img.putdata([rgb(x, y) for y in range(H) for x in range(W)])
save("rgb8.png", img, dpi=(300, 300))
expect("rgb8.png", False, 8)

rgba = Image.new("RGBA", (W, H))
rgba.putdata([rgb(x, y) + (value(x, y, 3, 255),) for y in range(H) for x in range(W)])
save("rgba8.png", rgba)
expect("rgba8.png", False, 8)

gray = Image.new("L", (W, H))
gray.putdata([value(x, y, 0, 255) for y in range(H) for x in range(W)])
save("gray8.png", gray)
expect("gray8.png", True, 8)

gray16 = Image.new("I;16", (W, H))
gray16.putdata([value(x, y, 1, 65535) * 3 % 65536 for y in range(H) for x in range(W)])
save("gray16.png", gray16)
expect("gray16.png", True, 16)

pal = img.quantize(colors=6)
save("palette8.png", pal)
expect("palette8.png", False, 8)
pal.save("palette-trns.png", transparency=2)
expect("palette-trns.png", False, 8)

bits = Image.new("1", (W, H))
bits.putdata([255 if (x + y) % 3 else 0 for y in range(H) for x in range(W)])
save("gray1.png", bits)
expect("gray1.png", True, 8)

# 16-bit RGB: ImageMagick writes it from a 16-bit gradient of its own.
subprocess.run([IM, "-size", f"{W}x{H}", "gradient:rgb(1000,20000,65000)-rgb(60000,300,7)", "-depth", "16",
                "PNG48:rgb16.png"], check=True)
expect("rgb16.png", False, 16)

subprocess.run([IM, "rgb8.png", "-interlace", "PNG", "PNG24:rgb8-adam7.png"], check=True)
expect("rgb8-adam7.png", False, 8)
