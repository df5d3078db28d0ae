#!/usr/bin/env bash
# PNG files as editors write them, read by Compile: ImageMagick's 16-bit, interlaced and
# indexed PNG files each reach the IGB file as Pillow reads them, and the 16-bit and the
# interlaced one give the same bytes as the 8-bit RGBA PNG of the picture.
# Usage: png_inputs_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
convert=/usr/bin/convert
python=/usr/bin/python3
for need in "$convert" "$python"; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done
"$python" -c 'import PIL' || { echo "FAIL: Pillow is missing"; exit 1; }
source "$(dirname "$(realpath "$0")")/../checks.sh" png-inputs
cd "$work"

# 32 x 32 in 12 colours, opaque, so that an indexed PNG holds it exactly.
"$convert" -size 32x32 xc:navy -fill orange -draw 'rectangle 4,4 20,12' -fill white \
    -draw 'circle 22,22 26,26' +dither -colors 12 -alpha off picture.png
"$convert" picture.png -alpha on png32:rgba8.png
"$convert" picture.png -alpha on -depth 16 png64:rgba16.png
"$convert" picture.png -alpha on -interlace PNG png32:interlaced.png
"$convert" picture.png png8:indexed.png
same_picture() {  # same_picture PNG PNG: Pillow's RGBA of both
    "$python" -c 'import sys; from PIL import Image
a, b = (Image.open(p).convert("RGBA").tobytes() for p in sys.argv[1:])
sys.exit(0 if a == b else 1)' "$1" "$2"
}
printf 'game.igb ragb 32 32 100 .\n' >Texmonger.cfg
for png in rgba8 rgba16 interlaced indexed; do
    head -c 5000 /dev/zero >game.igb
    out=$("$tool" game.igb $png.png </dev/null)
    check "$png.png compiled" [ "$out" = $'\nCompiled game.igb with '"$png.png" ]
    cp game.igb $png.igb
    "$tool" -xdds game.igb back.png </dev/null >/dev/null
    check "$png.png reached the IGB file as Pillow reads it" same_picture $png.png back.png
done
check "the files are what they say (16-bit, interlaced, indexed)" bash -c \
    "file rgba16.png | grep -q '16-bit' && file interlaced.png | grep -q ', interlaced' && file indexed.png | grep -q 'colormap'"
for png in rgba16 interlaced; do
    check "$png.png gives the 8-bit PNG's bytes" cmp -s rgba8.igb $png.igb
done
chunks() {  # the chunk types of a PNG file, in order
    "$python" -c 'import sys, struct
data, at, types = open(sys.argv[1], "rb").read(), 8, []
while at < len(data):
    length = struct.unpack(">I", data[at:at + 4])[0]
    types.append(data[at + 4:at + 8].decode()); at += 12 + length
print(" ".join(t for i, t in enumerate(types) if t != "IDAT" or types[i - 1] != "IDAT"))' "$1"
}
check "a decompiled PNG holds no gamma, colour profile or sRGB chunk ($(chunks back.png))" \
    [ "$(chunks back.png)" = "IHDR IDAT IEND" ]
check "and it is 8-bit RGBA" bash -c "file back.png | grep -q '8-bit/color RGBA'"
check "and they are the picture's" [ "$(cmp -l game.igb <(head -c 5000 /dev/zero) | wc -l)" -gt 1000 ]

finish_checks
