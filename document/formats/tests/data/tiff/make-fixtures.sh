#!/usr/bin/env bash
# Makes the small TIFF files of the format tests with programs of other makers: ImageMagick
# writes grey, RGB, RGBA, 16-bit and CMYK files and the kinds the reader refuses (palette,
# white-is-zero, 1-bit); tiffcp rewrites one with separate planes of three strips each and
# one with LZW compression. Beside each file that reads, `<name>.expect` holds ImageMagick's
# raw samples of it (grey and alpha, RGBA or CMYK; 16-bit ones big-endian). Run by hand;
# the files are kept.
#   apt-get install imagemagick libtiff-tools
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=/usr/bin/convert  # the real ImageMagick, whatever else is on PATH
ramp=(-size 17x9 gradient:'rgb(250,20,40)-rgb(10,200,90)')

expect() {  # <file> <kind GRAYA|RGBA|CMYK> <depth>
  $IM "$1" -depth "$3" -endian MSB "$2:${1%.tif}.expect"
}

$IM "${ramp[@]}" -depth 8 -compress none -type TrueColor rgb8.tif && expect rgb8.tif RGBA 8
$IM "${ramp[@]}" -depth 16 -compress none -alpha set -channel A -evaluate set 60% +channel rgba16.tif
expect rgba16.tif RGBA 16
$IM "${ramp[@]}" -colorspace Gray -depth 8 -compress none gray8.tif && expect gray8.tif GRAYA 8
$IM "${ramp[@]}" -colorspace CMYK -depth 8 -compress none cmyk8.tif && expect cmyk8.tif CMYK 8
tiffcp -p separate -r 3 rgb8.tif planar-rgb8.tif && expect planar-rgb8.tif RGBA 8
tiffcp -c lzw rgb8.tif lzw-rgb8.tif && expect lzw-rgb8.tif RGBA 8
$IM "${ramp[@]}" -colors 8 -type Palette -compress none palette.tif
$IM "${ramp[@]}" -colorspace Gray -depth 8 -compress none -define quantum:polarity=min-is-white white-is-zero.tif
$IM "${ramp[@]}" -monochrome -depth 1 -compress none bilevel.tif
