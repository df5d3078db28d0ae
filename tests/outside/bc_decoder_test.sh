#!/usr/bin/env bash
# Texmonger's own BC1, BC2 and BC3 decoder against Pillow's DDS reader: a Decompile to PNG
# and a Decompile to DDS of the same blocks must show the same texels. The blocks are made
# to cover both DXT1 modes (and equal endpoints), DXT3's alpha, both DXT5 alpha modes, and
# random bytes; and there are real encoders' files (ImageMagick, nvcompress).
# Usage: bc_decoder_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
convert=/usr/bin/convert
python=/usr/bin/python3
for need in "$convert" "$python" nvcompress; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done
"$python" -c 'import PIL' || { echo "FAIL: Pillow is missing"; exit 1; }
source "$(dirname "$(realpath "$0")")/../checks.sh" bc-decoder
cd "$work"

# Crafted blocks, 256 of each kind: a 64 x 64 texture.
"$python" - <<'PY'
import random, struct
r = random.Random(5)
def colours(first_above):
    a, b = sorted(r.sample(range(65536), 2))
    c0, c1 = (b, a) if first_above else (a, b)
    return struct.pack("<HHI", c0, c1, r.getrandbits(32))
def dxt1(i):
    if i % 4 == 0: return colours(True)                       # four colours
    if i % 4 == 1: return colours(False)                      # three and transparent black
    if i % 4 == 2:
        c = r.randrange(65536); return struct.pack("<HHI", c, c, r.getrandbits(32))  # equal
    return bytes(r.getrandbits(8) for _ in range(8))
def dxt3(i):
    alpha = bytes(r.getrandbits(8) for _ in range(8))
    return alpha + (colours(i % 2 == 0) if i % 3 else bytes(r.getrandbits(8) for _ in range(8)))
def dxt5(i):
    a, b = sorted(r.sample(range(256), 2))
    pair = bytes([b, a]) if i % 2 == 0 else bytes([a, b])      # eight values, or six and 0, 255
    if i % 5 == 4: pair = bytes([a, a])
    return pair + r.getrandbits(48).to_bytes(6, "little") + colours(i % 3 == 0)
for name, make in (("dxt1", dxt1), ("dxt3", dxt3), ("dxt5", dxt5)):
    open(name + ".blocks", "wb").write(b"".join(make(i) for i in range(256)))
PY
# Real encoders' files of a picture with varying alpha.
"$convert" -size 64x64 gradient:red-blue \( -size 64x64 gradient:white-black -rotate 90 \) \
    -alpha off -compose copy_opacity -composite picture.png
"$convert" picture.png -define dds:compression=dxt1 -define dds:mipmaps=0 im1.dds
"$convert" picture.png -define dds:compression=dxt5 -define dds:mipmaps=0 im5.dds
nvcompress -silent -bc1a -nomips picture.png nv1.dds >/dev/null
nvcompress -silent -bc2 -nomips picture.png nv3.dds >/dev/null
nvcompress -silent -bc3 -nomips picture.png nv5.dds >/dev/null
for real in im1:dxt1 im5:dxt5 nv1:dxt1 nv3:dxt3 nv5:dxt5; do
    tail -c +129 "${real%:*}.dds" >"${real%:*}.blocks"
done

same_texels() {  # same_texels PNG DDS: Pillow's RGBA of both
    "$python" -c 'import sys; from PIL import Image
a, b = (Image.open(p).convert("RGBA").tobytes() for p in sys.argv[1:])
bad = [i // 4 for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4]]
print("%d texels differ" % len(bad), "(first %d)" % bad[0] if bad else "")
sys.exit(1 if bad else 0)' "$1" "$2"
}
for run in dxt1:dxt1 dxt3:dxt3 dxt5:dxt5 im1:dxt1 im5:dxt5 nv1:dxt1 nv3:dxt3 nv5:dxt5; do
    blocks=${run%:*} format=${run#*:}
    rm -rf "$blocks.run" && mkdir "$blocks.run" && cd "$blocks.run"
    { head -c 100 /dev/urandom; cat "../$blocks.blocks"; } >game.igb
    echo "game.igb $format 64 64 100 ." >Texmonger.cfg
    "$templates" >/dev/null
    "$tool" -xdds game.igb picture.png >/dev/null
    "$tool" -xdds game.igb picture.dds >/dev/null
    check "$blocks ($format): Texmonger's PNG shows Pillow's decode of the DDS" same_texels picture.png picture.dds
    cd ..
done

finish_checks
