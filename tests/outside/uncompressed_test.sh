#!/usr/bin/env bash
# bgra and bgr textures, as PC IGB files hold them (B, G, R and A bytes, rows bottom to
# top), through editors we did not write: decompiled to BMP and PNG, read by ImageMagick,
# edited by ImageMagick and GIMP, compiled back, byte for byte.
# Usage: uncompressed_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
convert=/usr/bin/convert
for need in "$convert" gimp; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done

source "$(dirname "$(realpath "$0")")/../checks.sh" uncompressed
cd "$work"
u16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
bytes() { tail -c +$(($2 + 1)) "$1" | head -c "$3"; }  # bytes FILE OFFSET COUNT
# A picture's texels as the IGB file holds them: rows bottom to top, no padding.
stored() { "$convert" "$1" -flip -depth 8 "$2:-"; }  # stored IMAGE bgr|bgra
pixels() { "$convert" "$1" -depth 8 "$2:-" | sha256sum; }
differ() { ! cmp -s "$1" "$2"; }

# 250 texels wide: a bgr row is 750 bytes, 752 in a BMP. Alpha varies for bgra.
"$convert" -size 250x40 gradient:orange-navy \( -size 250x40 gradient:white-gray30 \) \
    -alpha off -compose copy_opacity -composite picture.png
"$convert" picture.png -alpha off rgb.png
declare -A source=([bgr]=rgb.png [bgra]=picture.png) channels=([bgr]=rgb [bgra]=rgba)
declare -A bits=([bgr]=24 [bgra]=32) texel=([bgr]=3 [bgra]=4)
for kind in bgr bgra; do
    mkdir "$kind" && cd "$kind"
    size=$((250 * 40 * ${texel[$kind]}))
    { head -c 3000 /dev/urandom; stored "../${source[$kind]}" "$kind"; head -c 500 /dev/urandom; } >game.igb
    cp game.igb before.igb
    echo "game.igb $kind 250 40 3000 ." >Texmonger.cfg
    "$templates" >/dev/null
    out=$("$tool" -xdds game.igb out.bmp)
    check "$kind Decompile to BMP reports success" [ "$out" = $'\nDecompiled game.igb to out.bmp' ]
    check "$kind BMP holds ${bits[$kind]} bits a texel" [ "$(u16 out.bmp 28)" = "${bits[$kind]}" ]
    check "$kind ImageMagick reads the texture's picture from the BMP" \
        [ "$(pixels out.bmp "${channels[$kind]}")" = "$(pixels "../${source[$kind]}" "${channels[$kind]}")" ]
    out=$("$tool" -xdds game.igb out.png)
    check "$kind Decompile to PNG reports success" [ "$out" = $'\nDecompiled game.igb to out.png' ]
    check "$kind ImageMagick reads the texture's picture from the PNG" \
        [ "$(pixels out.png "${channels[$kind]}")" = "$(pixels "../${source[$kind]}" "${channels[$kind]}")" ]

    # Edited by ImageMagick, as BMP (24-bit BI_RGB for bgr, 32-bit with alpha for bgra) and PNG.
    if [ "$kind" = bgr ]; then
        "$convert" out.bmp -fill red -draw 'rectangle 10,5 100,30' -type truecolor BMP3:edited.bmp
    else
        "$convert" out.bmp -fill 'rgba(255,0,0,0.5)' -draw 'rectangle 10,5 100,30' edited.bmp
    fi
    "$convert" out.png -fill lime -draw 'rectangle 50,2 60,38' edited.png
    for edited in edited.bmp edited.png; do
        cp before.igb game.igb
        out=$("$tool" game.igb "$edited")
        check "$kind Compile from ImageMagick's $edited reports success" [ "$out" = $'\nCompiled game.igb with '"$edited" ]
        check "$kind $edited's texels landed as they are" \
            cmp -s <(bytes game.igb 3000 "$size") <(stored "$edited" "$kind")
        check "$kind $edited: nothing else changed" \
            cmp -s <(head -c 3000 game.igb; tail -c 500 game.igb) <(head -c 3000 before.igb; tail -c 500 before.igb)
        check "$kind $edited: the edit shows" differ game.igb before.igb
    done
    # Refused: the other bit count.
    if [ "$kind" = bgr ]; then
        "$convert" out.bmp -alpha set -define bmp3:alpha=true BMP3:wrong.bmp
        advice="Save it as a 24-bit BMP (B8 G8 R8)" refusal="is not a 24-bit BMP file"
    else
        "$convert" out.bmp -alpha off -type truecolor BMP3:wrong.bmp
        advice="Save it as a 32-bit BMP with an alpha channel (A8 R8 G8 B8)" refusal="is not a 32-bit BMP file with alpha"
    fi
    cp before.igb game.igb
    out=$("$tool" game.igb wrong.bmp)
    check "$kind the other bit count is refused with its advice" [ "$out" = $'\nwrong.bmp '"$refusal"$'\n'"$advice" ]
    check "$kind refused: game.igb unchanged" cmp -s game.igb before.igb
    cd ..
done

# GIMP opens the decompiled BMPs, paints, and exports them in the bit count of their line.
HOME="$work/home" gimp -i -b '
(define (edit name edited with-colour-space format)
  (let* ((image (car (file-bmp-load RUN-NONINTERACTIVE name name)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 8 8 24 16)
    (gimp-drawable-edit-fill drawable FILL-FOREGROUND)
    (gimp-selection-none image)
    (file-bmp-save2 RUN-NONINTERACTIVE image drawable edited edited 0 1 format)
    (file-bmp-save2 RUN-NONINTERACTIVE image drawable with-colour-space with-colour-space
                    0 0 format)))
(gimp-context-set-foreground (quote (20 200 40)))
(edit "bgr/out.bmp" "bgr/gimp.bmp" "bgr/gimp-colour-space.bmp" 3)
(edit "bgra/out.bmp" "bgra/gimp.bmp" "bgra/gimp-colour-space.bmp" 4)' -b '(gimp-quit 0)' >gimp.out 2>&1 ||
    { cat gimp.out; echo "FAIL gimp"; exit 1; }
# GIMP's BMP without colour-space data (a 40-byte header) and with it (124 bytes).
for kind in bgr bgra; do
    cd "$kind"
    for edited in gimp.bmp gimp-colour-space.bmp; do
        cp before.igb game.igb
        check "$kind GIMP wrote $edited with ${bits[$kind]} bits a texel" [ "$(u16 $edited 28)" = "${bits[$kind]}" ]
        out=$("$tool" game.igb $edited)
        check "$kind Compile from GIMP's $edited reports success" [ "$out" = $'\nCompiled game.igb with '"$edited" ]
        check "$kind GIMP's $edited texels landed as they are" \
            cmp -s <(bytes game.igb 3000 $((250 * 40 * ${texel[$kind]}))) <(stored $edited "$kind")
        check "$kind GIMP's paint shows" differ game.igb before.igb
    done
    cd ..
done

finish_checks
