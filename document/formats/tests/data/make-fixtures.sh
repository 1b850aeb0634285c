#!/usr/bin/env bash
# Makes the small PSD and PSB files of the format tests with programs of other makers:
# GIMP in batch mode (layered files with modes, opacity, a hidden layer, an offset layer
# and a layer mask) and ImageMagick (flat and layered files in grey, RGB and CMYK at 8 and
# 16 bits, RLE and ZIP, PSD and PSB). Run by hand; the files are kept in the repository.
#   apt-get install gimp imagemagick
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=/usr/bin/convert  # the real ImageMagick, whatever else is on PATH

gimp_file() {  # <output> <base type RGB|GRAY> <precision 8|16>
  local out="$1" type="$2" precision="$3" image=RGB-IMAGE alpha=RGBA-IMAGE
  if [ "$type" = GRAY ]; then image=GRAY-IMAGE alpha=GRAYA-IMAGE; fi
  local convert=""
  if [ "$precision" = 16 ]; then convert="(gimp-image-convert-precision img PRECISION-U16-GAMMA)"; fi
  gimp-console-2.10 -i -d -f -b - >/dev/null 2>&1 <<SCHEME
(let* ((img (car (gimp-image-new 24 16 $type)))
       (bg (car (gimp-layer-new img 24 16 $image "Background" 100 LAYER-MODE-NORMAL)))
       (red (car (gimp-layer-new img 10 6 $alpha "Red multiply" 50 LAYER-MODE-MULTIPLY-LEGACY)))
       (blue (car (gimp-layer-new img 8 8 $alpha "Blue hidden" 100 LAYER-MODE-SCREEN-LEGACY))))
  $convert
  (gimp-image-insert-layer img bg 0 0)
  (gimp-image-insert-layer img red 0 0)
  (gimp-image-insert-layer img blue 0 0)
  (gimp-context-set-foreground '(40 80 120))
  (gimp-drawable-fill bg FILL-FOREGROUND)
  (gimp-context-set-foreground '(220 20 30))
  (gimp-drawable-fill red FILL-FOREGROUND)
  (gimp-layer-set-offsets red 4 3)
  (gimp-context-set-foreground '(10 20 250))
  (gimp-drawable-fill blue FILL-FOREGROUND)
  (gimp-layer-set-offsets blue 14 6)
  (gimp-item-set-visible blue FALSE)
  (let ((mask (car (gimp-layer-create-mask red ADD-MASK-WHITE))))
    (gimp-layer-add-mask red mask)
    (gimp-context-set-foreground '(0 0 0))
    (gimp-image-select-rectangle img CHANNEL-OP-REPLACE 4 3 5 6)
    (gimp-drawable-edit-fill mask FILL-FOREGROUND)
    (gimp-selection-none img))
  (file-psd-save RUN-NONINTERACTIVE img bg "$out" "$out" 1 0)
  (gimp-image-delete img))
(gimp-quit 0)
SCHEME
}

gimp_file gimp-rgb8.psd RGB 8
gimp_file gimp-gray8.psd GRAY 8
gimp_file gimp-rgb16.psd RGB 16

# ImageMagick: the first image is the composite, the ones after it the layers.
layers=(-size 24x16 xc:'rgb(200,30,40)' \( -size 24x16 xc:'rgb(200,30,40)' -set label Background \)
        \( -size 10x6 xc:'rgb(0,255,0)' -repage +4+3 -set label Green \))
$IM "${layers[@]}" -depth 8 -compress RLE im-rgb8-rle.psd
$IM "${layers[@]}" -depth 16 -compress Zip im-rgb16-zip.psd
$IM "${layers[@]}" -depth 8 PSB:im-rgb8.psb
$IM -size 24x16 gradient:white-black -colorspace Gray -depth 16 im-gray16-flat.psd
$IM -size 24x16 xc:'rgb(200,30,40)' -colorspace CMYK -depth 8 im-cmyk8-flat.psd
