#!/usr/bin/env bash
# Compile from PNG against other DXT encoders, on Debian's neverball-common textures (64 to
# 1024 texels a side, installed here when missing): the median PSNR of each encoder's decode
# against the picture, for DXT1 (opaque), DXT1 with cut-out alpha and DXT5; each further
# level of a DXT1 chain against Lanczos-3 in linear light (bench/png_levels.py); Texmonger's
# level-0 encode speed; how many flat colours come out exact; and what a 1024 x 1024 DXT1
# chain and a DXT5 level 0 cost against a DXT1 level 0. ImageMagick runs with cluster fit;
# GIMP's export is measured where GIMP is installed, and libsquish's iterative cluster fit
# (a small driver, compiled here) where Debian's libsquish-dev is. Every decode is Pillow's.
# A former Texmonger, when given, is measured beside the current one.
# Usage: bench/png_quality.sh [path/to/Texmonger] [path/to/former/Texmonger]
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
tool=$(realpath "${1:-build/Texmonger}")
former=""
[ -z "${2:-}" ] || former=$(realpath "$2")
python=/usr/bin/python3
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
[ -d /usr/share/games/neverball ] || missing+=(neverball-common)
"$python" -c 'import numpy, PIL' 2>/dev/null || missing+=(python3-numpy python3-pil)
command -v convert >/dev/null || missing+=(imagemagick)
[ "${#missing[@]}" -eq 0 ] || as_root apt-get install -y "${missing[@]}" >/dev/null
cmake -S "$root" -B "$root/build-bench" -DTEXMONGER_BENCH=ON -DTEXMONGER_TESTS=OFF >/dev/null
cmake --build "$root/build-bench" --target png_encode_speed flat_colours >/dev/null
speed=$root/build-bench/png_encode_speed
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-png-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The pictures: every texture as opaque (dxt1), and those with alpha as cut-outs (dxt1a)
# and as they are (dxt5).
"$python" - <<'PY'
import glob, os
from PIL import Image
os.makedirs("in", exist_ok=True)
n = 0
for path in sorted(glob.glob("/usr/share/games/neverball/**/*", recursive=True)):
    if not path.lower().endswith((".png", ".jpg")):
        continue
    try:
        image = Image.open(path).convert("RGBA")
    except Exception:
        continue
    w, h = image.size
    if not (64 <= w <= 1024 and 64 <= h <= 1024 and w % 4 == 0 and h % 4 == 0):
        continue
    n += 1
    opaque = image.copy()
    opaque.putalpha(255)
    opaque.save("in/%03d-dxt1.png" % n)
    if image.getextrema()[3][0] < 255:
        alpha = image.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
        cut = Image.composite(image, Image.new("RGBA", image.size), alpha)
        cut.putalpha(alpha)
        cut.save("in/%03d-dxt1a.png" % n)
        image.save("in/%03d-dxt5.png" % n)
PY

# Texmonger: Compile each picture into an IGB file of zeros, then Decompile it to PNG.
compile_all() {  # TEXMONGER FOLDER
local tool=$1 folder=$2
mkdir "$folder"
for png in in/*.png; do
    name=$(basename "$png" .png)
    kind=${name#*-}
    size=$("$python" -c 'import sys; from PIL import Image; print("%d %d" % Image.open(sys.argv[1]).size)' "$png")
    set -- $size
    format=dxt1 bytes=$(($1 * $2 / 2))
    [ "$kind" != dxt5 ] || format=dxt5 bytes=$(($1 * $2))
    (cd "$folder" && head -c "$bytes" /dev/zero >"$name.igb" &&
        echo "$name.igb $format $1 $2 0 ." >Texmonger.cfg &&
        "$tool" "$name.igb" "../$png" </dev/null >/dev/null &&
        "$tool" -xdds "$name.igb" "$name.png" </dev/null >/dev/null)
done
}
compile_all "$tool" tm
[ -z "$former" ] || compile_all "$former" former
# ImageMagick, cluster fit.
mkdir im
for png in in/*.png; do
    name=$(basename "$png" .png)
    compression=dxt1
    [ "${name#*-}" != dxt5 ] || compression=dxt5
    convert "$png" -define dds:compression=$compression -define dds:cluster-fit=true \
        -define dds:mipmaps=0 "im/$name.dds"
done
# libsquish 1.15, iterative cluster fit: a driver that writes one-level DDS files.
if [ -f /usr/include/squish.h ]; then
    cat >squish_dds.cpp <<'CPP'
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <squish.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
// squish_dds dxt1|dxt5 IN.png OUT.dds
int main(int argc, char** argv) {
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = argc == 4 ? stbi_load(argv[2], &w, &h, &n, 4) : nullptr;
    if (rgba == nullptr) return 1;
    const bool dxt5 = std::strcmp(argv[1], "dxt5") == 0;
    const int flags = (dxt5 ? squish::kDxt5 : squish::kDxt1) | squish::kColourIterativeClusterFit;
    std::vector<unsigned char> blocks(squish::GetStorageRequirements(w, h, flags));
    squish::CompressImage(rgba, w, h, blocks.data(), flags);
    std::uint32_t header[32] = {0x20534444, 124, 0x81007, std::uint32_t(h), std::uint32_t(w),
                                std::uint32_t(blocks.size())};
    header[19] = 32;  // the pixel format: its size, FourCC, and the FourCC itself
    header[20] = 4;
    header[21] = dxt5 ? 0x35545844 : 0x31545844;
    header[27] = 0x1000;  // a texture
    std::FILE* out = std::fopen(argv[3], "wb");
    const bool written = out && std::fwrite(header, 4, 32, out) == 32 &&
                         std::fwrite(blocks.data(), 1, blocks.size(), out) == blocks.size();
    return out && std::fclose(out) == 0 && written ? 0 : 1;
}
CPP
    g++ -O2 -I/usr/include/stb squish_dds.cpp -o squish_dds -lsquish
    mkdir squish
    for png in in/*.png; do
        name=$(basename "$png" .png)
        compression=dxt1
        [ "${name#*-}" != dxt5 ] || compression=dxt5
        ./squish_dds $compression "$png" "squish/$name.dds"
    done
fi
# GIMP, BC1 or BC3 with its defaults otherwise.
if command -v gimp >/dev/null; then
    mkdir gimp
    cat >export.scm <<'SCM'
(for-each
  (lambda (name)
    (let* ((image (car (file-png-load RUN-NONINTERACTIVE name name)))
           (drawable (car (gimp-image-get-active-drawable image)))
           (out (string-append "gimp/" (substring name 3 (- (string-length name) 4)) ".dds"))
           (compression (if (string=? (substring name (- (string-length name) 8)) "dxt5.png") 3 1)))
      (file-dds-save RUN-NONINTERACTIVE image drawable out out compression 0 0 0 -1 0 0 0 0 2.2 0 0 0.5)
      (gimp-image-delete image)))
  (cadr (file-glob "in/*.png" 1)))
SCM
    HOME="$work/home" gimp -i -b '(load "export.scm")' -b '(gimp-quit 0)' >gimp.log 2>&1 || true
fi

"$python" - <<'PY'
import glob, os, statistics
import numpy
from PIL import Image
def psnr(reference, decoded, channels):
    a = numpy.asarray(Image.open(reference).convert("RGBA"), dtype=numpy.float64)[..., :channels]
    b = numpy.asarray(Image.open(decoded).convert("RGBA"), dtype=numpy.float64)[..., :channels]
    mse = ((a - b) ** 2).mean()
    return 99.0 if mse == 0 else 10 * numpy.log10(255.0 ** 2 / mse)
encoders = [("Texmonger", "tm", ".png"), ("ImageMagick cluster fit", "im", ".dds"),
            ("GIMP 2.10", "gimp", ".dds"), ("libsquish iterative", "squish", ".dds"),
            ("former Texmonger", "former", ".png")]
widths = (12, 26, 16, 20, 18)
print("%-22s %6s %s" % ("median PSNR, dB", "files",
                        " ".join("%*s" % (w, e[0]) for w, e in zip(widths, encoders))))
for kind, label, channels in (("dxt1", "DXT1", 3), ("dxt1a", "DXT1 cut-out alpha", 4), ("dxt5", "DXT5", 4)):
    inputs = sorted(glob.glob("in/*-%s.png" % kind))
    medians = []
    for _, folder, ending in encoders:
        values = [psnr(p, os.path.join(folder, os.path.basename(p)[:-4] + ending), channels)
                  for p in inputs if os.path.exists(os.path.join(folder, os.path.basename(p)[:-4] + ending))]
        medians.append(statistics.median(values) if len(values) == len(inputs) else None)
    tm = medians[0]
    cells = ["%12.2f" % tm]
    for m, width in zip(medians[1:], widths[1:]):
        cells.append(("%*s" % (width, "%.2f (%+.2f)" % (m, tm - m))) if m is not None else "%*s" % (width, "-"))
    print("%-22s %6d %s" % (label, len(inputs), " ".join(cells)))
PY
"$python" "$root/bench/png_levels.py" in "$tool" $former
"$root/build-bench/flat_colours"
# The median of five runs, since a shared machine slows single runs now and then.
rates=$(for run in 1 2 3 4 5; do "$speed" in/*-dxt1.png; done | sort -g | sed -n 3p)
echo "Texmonger's level-0 DXT1 encode: $rates MP/s on one core, median of 5 (all $(ls in/*-dxt1.png | wc -l) opaque pictures)"

# A 1024 x 1024 DXT1 Compile with its whole chain, 11 levels, from a picture of its own.
mkdir chain && cd chain
convert -size 1024x1024 plasma:fractal -seed 7 png32:big.png
line="big.igb dxt1" offset=0
for level in 1024 512 256 128 64 32 16 8 4 2 1; do
    line="$line $level $level $offset"
    offset=$((offset + (level + 3) / 4 * ((level + 3) / 4) * 8))  # whole 4 x 4 blocks
done
{
    echo "$line ."
    echo "one.igb dxt1 1024 1024 0 ."
    echo "five.igb dxt5 1024 1024 0 ."
} >Texmonger.cfg
# compile_seconds IGB BYTES: the median of five Compiles of big.png into a new IGB file.
compile_seconds() {
    local times=() round start
    for round in 1 2 3 4 5; do
        head -c "$2" /dev/zero >"$1"
        start=${EPOCHREALTIME/./}
        "$tool" "$1" big.png </dev/null >/dev/null
        times+=($((${EPOCHREALTIME/./} - start)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p
}
chain=$(compile_seconds big.igb "$offset")
one=$(compile_seconds one.igb $((1024 * 1024 / 2)))
five=$(compile_seconds five.igb $((1024 * 1024)))
awk -v c="$chain" -v o="$one" -v f="$five" 'BEGIN {
    printf "1024 x 1024 DXT1 Compile: level 0 %.3f s, full chain of 11 levels %.3f s (%.2f times; target <= 2)\n", o / 1e6, c / 1e6, c / o
    printf "1024 x 1024 DXT5 Compile of level 0: %.3f s (%.2f times DXT1; target <= 1.5)\n", f / 1e6, f / o
}'
