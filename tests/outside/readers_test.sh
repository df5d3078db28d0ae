#!/usr/bin/env bash
# Proves with encoders and readers we did not write that Texmonger's results open
# correctly: ImageMagick and nvcompress encode, ImageMagick and Pillow decode.
# Usage: readers_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
convert=/usr/bin/convert
python=/usr/bin/python3
for need in "$convert" "$python" nvcompress; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done
"$python" -c 'import PIL' || { echo "FAIL: Pillow is missing"; exit 1; }

source "$(dirname "$(realpath "$0")")/../checks.sh" readers
cd "$work"
four_cc() { dd if="$1" bs=1 skip=84 count=4 2>/dev/null; }
rgba() { "$convert" "$1" -depth 8 rgba:- | sha256sum; }

# A picture whose alpha varies across it, and an edited copy with a rectangle on it.
"$convert" -size 256x256 gradient:red-blue \( -size 256x256 gradient:white-black -rotate 90 \) \
    -alpha off -compose copy_opacity -composite picture.png
"$convert" picture.png -fill 'rgba(255,255,0,0.8)' -draw 'rectangle 40,40 120,200' edited.png

"$convert" picture.png -define dds:compression=dxt1 -define dds:mipmaps=0 source-dxt1.dds
"$convert" picture.png -define dds:compression=dxt5 -define dds:mipmaps=0 source-dxt5.dds
nvcompress -silent -bc2 -nomips picture.png source-dxt3.dds >/dev/null
for format in dxt1 dxt3 dxt5; do
    check "$format encoder wrote FourCC ${format^^}" [ "$(four_cc source-$format.dds)" = "${format^^}" ]
done

# Decompile each level 0 out of an IGB file of random bytes, behind a generated template.
for format in dxt1 dxt3 dxt5; do
    mkdir "$format" && cd "$format"
    level_bytes=$(($(stat -c %s ../source-$format.dds) - 128))
    { head -c 4096 /dev/urandom; tail -c +129 ../source-$format.dds; head -c 999 /dev/urandom; } >game.igb
    echo "game.igb $format 256 256 4096 ." >Texmonger.cfg
    "$templates" >/dev/null
    out=$("$tool" -xdds game.igb out.dds)
    check "$format Decompile reports success" [ "$out" = $'\nDecompiled game.igb to out.dds' ]
    check "$format result holds 128 + $level_bytes bytes" [ "$(stat -c %s out.dds)" = $((128 + level_bytes)) ]
    check "$format ImageMagick decodes the source's pixels" [ "$(rgba out.dds)" = "$(rgba ../source-$format.dds)" ]
    check "$format Pillow decodes the source's pixels" "$python" "$here/pixels.py" same out.dds ../source-$format.dds
    cd ..
done

# A 32-bit BMP with alpha, its texels swapped into the IGB file the way Texmonger reads them.
"$convert" picture.png -alpha set -define bmp3:alpha=true BMP3:source.bmp
mkdir ragb && cd ragb
"$python" "$here/pixels.py" swap-into-igb ../source.bmp game.igb 5000
echo "game.igb ragb 256 256 5000 ." >Texmonger.cfg
"$templates" >/dev/null
out=$("$tool" -xdds game.igb out.bmp)
check "ragb Decompile reports success" [ "$out" = $'\nDecompiled game.igb to out.bmp' ]
check "ragb ImageMagick decodes the source's pixels" [ "$(rgba out.bmp)" = "$(rgba ../source.bmp)" ]
alpha_values() { "$convert" "$1" -depth 8 rgba:- | "$python" -c 'import sys; print(len(set(sys.stdin.buffer.read()[3::4])))'; }
check "ragb alpha varies, so ImageMagick compared it" [ "$(alpha_values out.bmp)" -gt 10 ]
cd ..

# The edited picture, compressed with mipmaps, compiled back with levels 256 down to 4.
for format in dxt1 dxt5; do
    cd "$format"
    "$convert" ../edited.png -define dds:compression=$format -define dds:mipmaps=8 edited.dds
    fields="" side=256 offset=4096
    while ((side >= 4)); do
        fields+="$side $side $offset "
        offset=$((offset + 70000))
        side=$((side / 2))
    done
    head -c 600000 /dev/urandom >game.igb
    cp game.igb before.igb
    echo "game.igb $format ${fields}." >Texmonger.cfg
    out=$("$tool" game.igb edited.dds)
    check "$format Compile reports success" [ "$out" = $'\nCompiled game.igb with edited.dds' ]
    check "$format exactly the listed levels changed" \
        "$python" "$here/pixels.py" levels-changed before.igb game.igb edited.dds "$format" $fields
    cd ..
done

finish_checks
