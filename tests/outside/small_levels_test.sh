#!/usr/bin/env bash
# Mipmap levels below 4 x 4, and sides that are not multiples of 4, as encoders we did not
# write store them in DDS files: ImageMagick (DXT1, DXT5), nvcompress (DXT3) and GIMP (all
# three, and a 6 x 6 chain). Each file's levels are whole blocks one after the other; a
# Compile writes every byte of every listed level from its place, and nothing else.
# Usage: small_levels_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
convert=/usr/bin/convert
for need in "$convert" nvcompress gimp; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done

source "$(dirname "$(realpath "$0")")/../checks.sh" small-levels
cd "$work"
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }
bytes() { tail -c +$(($2 + 1)) "$1" | head -c "$3"; }  # bytes FILE OFFSET COUNT
# The bytes of a level: whole 4 x 4 blocks of 8 (dxt1) or 16 bytes.
level_size() {  # level_size FORMAT WIDTH HEIGHT
    local unit=16
    [ "$1" = dxt1 ] && unit=8
    echo $(((($2 + 3) / 4) * (($3 + 3) / 4) * unit))
}
# The sides of chain level I of a W x H texture: halved I times, never below 1.
side() { local s=$(($1 >> $2)); echo $((s < 1 ? 1 : s)); }

# A picture with colour and alpha that vary across it.
"$convert" -size 8x8 gradient:red-blue \( -size 8x8 gradient:white-gray20 -rotate 90 \) \
    -alpha off -compose copy_opacity -composite p8.png
"$convert" p8.png -resize 6x6! p6.png
"$convert" p8.png -resize 2x8! p28.png

"$convert" p8.png -define dds:compression=dxt1 -define dds:mipmaps=3 im-dxt1-8.dds
"$convert" p8.png -define dds:compression=dxt5 -define dds:mipmaps=3 im-dxt5-8.dds
"$convert" p28.png -alpha off -define dds:compression=dxt1 -define dds:mipmaps=3 im-dxt1-28.dds
nvcompress -silent -bc2 p8.png nv-dxt3-8.dds >/dev/null
HOME="$work/home" gimp -i -b '
(define (export png dds compression)
  (let* ((image (car (file-png-load RUN-NONINTERACTIVE png png)))
         (drawable (car (gimp-image-get-active-drawable image))))
    (file-dds-save RUN-NONINTERACTIVE image drawable dds dds
                   compression 1 0 0 -1 0 0 0 0 2.2 0 0 0.5)))
(export "p8.png" "gimp-dxt1-8.dds" 1)
(export "p8.png" "gimp-dxt3-8.dds" 2)
(export "p8.png" "gimp-dxt5-8.dds" 3)
(export "p6.png" "gimp-dxt1-6.dds" 1)
(export "p28.png" "gimp-dxt5-28.dds" 3)' -b '(gimp-quit 0)' >gimp.out 2>&1 ||
    { cat gimp.out; echo "FAIL gimp"; exit 1; }

# FILE FORMAT LINE-FIELDS...: the levels listed, as width height pairs, each at 1000 apart.
compile_case() {
    local dds=$1 format=$2
    shift 2
    local w0 h0 count i total=0
    w0=$(u32 "$dds" 16) h0=$(u32 "$dds" 12) count=$(u32 "$dds" 28)
    check "$dds has the FourCC ${format^^}" \
        [ "$(bytes "$dds" 84 4)" = "${format^^}" ]
    for ((i = 0; i < count; i++)); do
        total=$((total + $(level_size "$format" "$(side "$w0" $i)" "$(side "$h0" $i)")))
    done
    check "$dds: $count levels of whole blocks, $total bytes after its header" \
        [ "$(stat -c %s "$dds")" = $((128 + total)) ]
    local fields="" offset=1000
    for pair in "$@"; do
        fields+="$pair $offset "
        offset=$((offset + 1000))
    done
    head -c 8000 /dev/urandom >game.igb
    cp game.igb before.igb
    echo "game.igb $format ${fields}." >Texmonger.cfg
    out=$("$tool" game.igb "$dds")
    check "$dds: Compile of $format ${fields}reports success" [ "$out" = $'\nCompiled game.igb with '"$dds" ]
    # Each listed level from the sum of the whole levels before it in the chain.
    local ranges="" position=128 level=0 width
    offset=1000
    for pair in "$@"; do
        width=${pair% *}
        while [ "$(side "$w0" $level)" != "$width" ]; do
            position=$((position + $(level_size "$format" "$(side "$w0" $level)" "$(side "$h0" $level)")))
            level=$((level + 1))
        done
        local size
        size=$(level_size "$format" $pair)
        check "$dds: level $pair, all $size bytes, from DDS byte $position" \
            cmp -s <(bytes game.igb $offset "$size") <(bytes "$dds" $position "$size")
        ranges+="(\$1>$offset&&\$1<=$((offset + size)))||"
        offset=$((offset + 1000))
    done
    outside=$(cmp -l before.igb game.igb | awk "!(${ranges}0)" | wc -l || true)
    check "$dds: no byte outside the levels changed" [ "$outside" -eq 0 ]
    check "$dds: the IGB file kept its length" [ "$(stat -c %s game.igb)" = 8000 ]
}

chain8="8 8|4 4|2 2|1 1"
IFS='|' read -ra levels8 <<<"$chain8"
for source in im-dxt1-8.dds:dxt1 im-dxt5-8.dds:dxt5 nv-dxt3-8.dds:dxt3 gimp-dxt1-8.dds:dxt1 \
    gimp-dxt3-8.dds:dxt3 gimp-dxt5-8.dds:dxt5; do
    compile_case "${source%:*}" "${source#*:}" "${levels8[@]}"
done
# Skipped levels: the 1 x 1 level alone after level 0.
compile_case im-dxt1-8.dds dxt1 "8 8" "1 1"
compile_case gimp-dxt1-6.dds dxt1 "6 6" "3 3" "1 1"
compile_case im-dxt1-28.dds dxt1 "2 8" "1 4"
compile_case gimp-dxt5-28.dds dxt5 "2 8" "1 4"

finish_checks
