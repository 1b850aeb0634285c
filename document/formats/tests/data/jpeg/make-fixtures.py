#!/usr/bin/python3
"""Makes the small JPEG files of the format tests with programs of other makers: cjpeg
(baseline, progressive and greyscale files), ImageMagick (a CMYK file and a file with a
resolution of 300 pixels per inch) and PIL (a file with an EXIF block). Beside each file,
`<name>.expect` holds the samples an independent decoder gives: djpeg's RGB output, and
for the CMYK file ImageMagick's CMYK samples stored inverted, as CMYK JPEG files hold them.
Run by hand; the files are kept.
  apt-get install libjpeg-turbo-progs imagemagick python3-pil"""
import os
import subprocess

from PIL import Image

IM = "/usr/bin/convert"  # the real ImageMagick, whatever else is on PATH
W, H = 40, 24
os.chdir(os.path.dirname(os.path.abspath(__file__)))


def run(*args, stdin=None):
    return subprocess.run(list(args), check=True, capture_output=True, input=stdin).stdout


def ppm_samples(data):
    # "P6\n<w> <h>\n255\n" followed by the samples.
    fields = data.split(maxsplit=4)
    return fields[4]


def djpeg_expect(name):
    with open(name[:-4] + ".expect", "wb") as f:
        f.write(ppm_samples(run("djpeg", "-rgb", "-ppm", name)))


image = Image.new("RGB", (W, H))
image.putdata([((x * 6) % 256, (y * 10) % 256, ((x + y) * 5) % 256) for y in range(H) for x in range(W)])
image.save("source.ppm")
with open("source.ppm", "rb") as f:
    ppm = f.read()
os.remove("source.ppm")

for name, flags in (("rgb.jpg", ["-quality", "90"]), ("progressive.jpg", ["-quality", "85", "-progressive"]),
                    ("gray.jpg", ["-quality", "90", "-grayscale"])):
    with open(name, "wb") as f:
        f.write(run("cjpeg", *flags, stdin=ppm))
    djpeg_expect(name)

run(IM, "rgb.jpg", "-density", "300", "-units", "PixelsPerInch", "dpi300.jpg")
djpeg_expect("dpi300.jpg")

run(IM, "rgb.jpg", "-colorspace", "CMYK", "-quality", "92", "cmyk.jpg")
cmyk = run(IM, "cmyk.jpg", "-depth", "8", "CMYK:-")
with open("cmyk.expect", "wb") as f:
    f.write(bytes(255 - b for b in cmyk))

exif = Image.Exif()
exif[0x010F] = "Maker"   # Make
exif[0x0110] = "Model"   # Model
exif[0x0131] = "fixture"  # Software
Image.open("rgb.jpg").save("exif.jpg", quality=90, exif=exif.tobytes())
djpeg_expect("exif.jpg")
