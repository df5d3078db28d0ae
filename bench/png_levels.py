"""Further levels of a DXT1 chain made by a PNG Compile, against a reference: each level
resized from the picture with Lanczos-3 in linear light, alpha-weighted. Prints the median
PSNR of each level over the square pictures whose side is a power of two, for each
Texmonger given (the first is the one measured, any other a former build to compare).
Usage: python3 png_levels.py PICTURES-FOLDER TEXMONGER [FORMER-TEXMONGER]"""
import glob
import os
import statistics
import subprocess
import sys
import tempfile

import numpy
from PIL import Image


def to_linear(v):
    v = v / 255.0
    return numpy.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def to_srgb(v):
    v = numpy.clip(v, 0.0, 1.0)
    return numpy.where(v <= 0.0031308, v * 12.92, 1.055 * v ** (1 / 2.4) - 0.055) * 255.0


def reference(picture, side):
    """The picture at side x side: colours weighted by alpha, in linear light."""
    a = numpy.asarray(picture, dtype=numpy.float64)
    alpha = a[..., 3] / 255.0
    channels = [to_linear(a[..., c]) * alpha for c in range(3)] + [alpha]
    small = [numpy.asarray(Image.fromarray(c.astype(numpy.float32), "F").resize(
        (side, side), Image.LANCZOS), dtype=numpy.float64) for c in channels]
    alpha_small = numpy.clip(small[3], 0.0, 1.0)
    safe = numpy.where(alpha_small > 0, alpha_small, 1.0)
    rgb = [to_srgb(small[c] / safe) for c in range(3)]
    return numpy.stack(rgb + [alpha_small * 255.0], axis=-1)


def psnr(ref, decoded):
    weight = ref[..., 3:4] / 255.0
    d = (ref[..., :3] - decoded[..., :3]) ** 2 * weight
    total = weight.sum() * 3
    mse = d.sum() / total if total > 0 else 0.0
    return 99.0 if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)


def levels_of(tool, png, side, work):
    """Each further level's decode, side by side from side / 2 down to 4."""
    sides = []
    s = side
    while s >= 4:
        sides.append(s)
        s //= 2
    offsets, at = [], 0
    for s in sides:
        offsets.append(at)
        at += s * s // 2
    fields = " ".join("%d %d %d" % (s, s, o) for s, o in zip(sides, offsets))
    lines = ["chain.igb dxt1 %s ." % fields]
    for k, (s, o) in enumerate(zip(sides, offsets)):
        lines.append("l%d.igb dxt1 %d %d %d ." % (k, s, s, o))
        link = os.path.join(work, "l%d.igb" % k)
        if not os.path.lexists(link):
            os.symlink("chain.igb", link)
    with open(os.path.join(work, "Texmonger.cfg"), "w") as cfg:
        cfg.write("\n".join(lines) + "\n")
    with open(os.path.join(work, "chain.igb"), "wb") as igb:
        igb.write(bytes(at))
    run = dict(cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    subprocess.run([tool, "chain.igb", os.path.abspath(png)], **run)
    decoded = {}
    for k in range(1, len(sides)):
        subprocess.run([tool, "-xdds", "l%d.igb" % k, "l%d.png" % k], **run)
        image = Image.open(os.path.join(work, "l%d.png" % k)).convert("RGBA")
        decoded[sides[k]] = numpy.asarray(image, dtype=numpy.float64)
    return decoded


def main():
    folder, tools = sys.argv[1], sys.argv[2:]
    pictures = []
    for png in sorted(glob.glob(os.path.join(folder, "*-dxt1.png"))):
        w, h = Image.open(png).size
        if w == h and w & (w - 1) == 0:
            pictures.append((png, w))
    results = [{} for _ in tools]
    with tempfile.TemporaryDirectory() as work:
        for png, side in pictures:
            picture = Image.open(png).convert("RGBA")
            refs = {}
            for t, tool in enumerate(tools):
                for s, level in levels_of(tool, png, side, work).items():
                    if s not in refs:
                        refs[s] = reference(picture, s)
                    k = side.bit_length() - s.bit_length()
                    results[t].setdefault(k, []).append(psnr(refs[s], level))
    names = ["Texmonger"] + ["former"] * (len(tools) - 1)
    print("%-34s %6s %s" % ("DXT1 further levels, median PSNR", "files",
                            " ".join("%10s" % n for n in names)))
    for k in sorted(results[0]):
        cells = [statistics.median(r[k]) for r in results if k in r]
        extra = " (%+.2f)" % (cells[0] - cells[1]) if len(cells) > 1 else ""
        print("%-34s %6d %s%s" % ("level %d (1/%d of the side)" % (k, 1 << k), len(results[0][k]),
                                  " ".join("%10.2f" % c for c in cells), extra))


main()
