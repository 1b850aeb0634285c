#!/usr/bin/python3
"""Reads a PSD or PSB file written by this program with python3-psd-tools and compares what
that independent reader sees with the expectations the writer's test recorded as JSON:
layer order, names, bounds, blend modes, opacity, visibility, masks and every pixel.
Exit status 0 when all agree; the differences are printed otherwise."""
import json
import sys

from psd_tools import PSDImage


def main(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    psd = PSDImage.open(path)
    problems = []
    if (psd.width, psd.height) != (expected["width"], expected["height"]):
        problems.append(f"size {(psd.width, psd.height)}")
    if psd.depth != expected["depth"]:
        problems.append(f"depth {psd.depth}")
    layers = list(psd)  # bottom first
    if len(layers) != len(expected["layers"]):
        problems.append(f"{len(layers)} layers")
    for layer, want in zip(layers, expected["layers"]):
        name = want["name"]
        if layer.name != name:
            problems.append(f"name {layer.name!r} for {name!r}")
        if list(layer.bbox) != want["bbox"]:
            problems.append(f"{name}: bbox {layer.bbox}")
        if layer.opacity != want["opacity"]:
            problems.append(f"{name}: opacity {layer.opacity}")
        if layer.visible != want["visible"]:
            problems.append(f"{name}: visible {layer.visible}")
        if layer.blend_mode.value.decode("latin-1") != want["blend"]:
            problems.append(f"{name}: blend {layer.blend_mode}")
        if want.get("mask"):
            if not layer.has_mask() or list(layer.mask.bbox) != want["mask"]:
                problems.append(f"{name}: mask {layer.mask.bbox if layer.has_mask() else None}")
        image = layer.topil()
        if image is None:
            problems.append(f"{name}: no pixels")
            continue
        got = [list(pixel) if isinstance(pixel, tuple) else [pixel] for pixel in image.getdata()]
        if got != want["pixels"]:
            first = next(i for i, (a, b) in enumerate(zip(got, want["pixels"])) if a != b) if len(got) == len(want["pixels"]) else -1
            problems.append(f"{name}: pixels differ (first at {first}: {got[first] if first >= 0 else len(got)})")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
