#!/usr/bin/python3
"""Makes the small files the platform-reader tests open through Qt's image readers, with
programs of other makers: ImageMagick writes a GIF of two frames (red, then blue); PIL writes
a JPEG of 8 x 4 pixels, left half white and right half black, whose EXIF orientation 6 asks
for a quarter turn clockwise. Run by hand; the files are kept.
  apt-get install imagemagick python3-pil"""
import os
import subprocess

from PIL import Image

os.chdir(os.path.dirname(os.path.abspath(__file__)))
subprocess.run(["/usr/bin/convert", "-size", "6x4", "xc:red", "-size", "6x4", "xc:blue", "frames.gif"], check=True)

image = Image.new("RGB", (8, 4))
image.putdata([(255, 255, 255) if x < 4 else (0, 0, 0) for y in range(4) for x in range(8)])
exif = Image.Exif()
exif[0x0112] = 6
image.save("turned.jpg", quality=95, exif=exif.tobytes())
