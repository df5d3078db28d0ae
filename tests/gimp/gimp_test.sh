#!/usr/bin/env bash
# A modder's round trip through GIMP: decompile, open in GIMP, paint, export, compile, as DDS
# or BMP and as PNG. GIMP runs once, headless, on all of them (tests/gimp/edit.scm).
# Usage: gimp_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
command -v gimp >/dev/null || { echo "FAIL: gimp is missing (scripts/test.sh installs it)"; exit 1; }

source "$(dirname "$(realpath "$0")")/../checks.sh" gimp
cd "$work"
bytes() { tail -c +$(($2 + 1)) "$1" | head -c "$3"; }  # bytes FILE OFFSET COUNT
same_bytes() { cmp -s <(bytes "$1" "$2" "$5") <(bytes "$3" "$4" "$5"); }  # FILE1 AT1 FILE2 AT2 COUNT
differ() { ! same_bytes "$@"; }
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

# Three IGB files of random bytes; the ps2 palette's alpha values vary.
"$(command -v python3)" - <<'PY'
import random
r = random.Random(11)
noise = lambda n: bytes(r.randrange(256) for _ in range(n))
open("d.igb", "wb").write(noise(10000))
open("r.igb", "wb").write(noise(100 + 64 * 64 * 4 + 100))
palette = bytearray(noise(1024))
palette[3::4] = bytes(r.choice([0, 64, 128, 255]) for _ in range(256))
open("p.igb", "wb").write(noise(50) + bytes(palette) + noise(30 + 64 * 64 + 10))
PY
cat >Texmonger.cfg <<'CFG'
d.igb dxt1 64 64 1000 32 32 4000 16 16 6000 8 8 8000 4 4 9000 .
r.igb ragb 64 64 100 .
p.igb ps2 64 64 50 1104 .
CFG
"$templates" >/dev/null
for pair in d.igb:d.dds r.igb:r.bmp p.igb:p.dds; do
    out=$("$tool" -xdds "${pair%:*}" "${pair#*:}")
    check "decompile ${pair%:*}" [ "$out" = $'\nDecompiled '"${pair%:*} to ${pair#*:}" ]
done
for igb in d r p; do
    out=$("$tool" -xdds $igb.igb $igb.png)
    check "decompile $igb.igb to PNG" [ "$out" = $'\nDecompiled '"$igb.igb to $igb.png" ]
    cp $igb.igb $igb.before
done

HOME="$work/home" gimp -i -b '(load "'"$here"'/edit.scm")' -b '(gimp-quit 0)' >gimp.out 2>&1 ||
    { cat gimp.out; echo "FAIL gimp"; exit 1; }
check "GIMP opened the ragb template's texels with alpha" grep -qx 'ragb has alpha: 1' gimp.log
check "GIMP opened the ps2 texture as an indexed image" grep -qx 'ps2 is indexed: 1' gimp.log

# dxt1: the uncompressed export is refused and changes nothing.
out=$("$tool" d.igb edited-plain.dds)
check "uncompressed DDS refused" [ "$out" = $'\nedited-plain.dds is a DDS file of type uncompressed, but Texmonger.cfg lists d.igb as dxt1\nSave it as DXT1 (BC1)' ]
check "refused: d.igb unchanged" cmp -s d.igb d.before

# dxt1: GIMP's YCoCg encoding is refused too.
out=$("$tool" d.igb edited-ycocg.dds)
check "YCoCg DDS refused" [ "$out" = $'\nedited-ycocg.dds is a DDS file of type DXT5 (YCoCg), but Texmonger.cfg lists d.igb as dxt1\nSave it as DXT1 (BC1)' ]
check "refused: d.igb still unchanged" cmp -s d.igb d.before

# dxt1: the BC1 export with mipmaps; each listed level is GIMP's level at its place.
out=$("$tool" d.igb edited-bc1.dds)
check "BC1 with mipmaps compiled" [ "$out" = $'\nCompiled d.igb with edited-bc1.dds' ]
position=128 changed_inside=0
for level in "64 1000" "32 4000" "16 6000" "8 8000" "4 9000"; do
    set -- $level
    size=$(($1 * $1 / 2))
    check "level $1 equals GIMP's bytes at $position" same_bytes d.igb "$2" edited-bc1.dds "$position" "$size"
    position=$((position + size))
done
outside=$(cmp -l d.before d.igb | awk '!(($1>1000&&$1<=3048)||($1>4000&&$1<=4512)||($1>6000&&$1<=6128)||($1>8000&&$1<=8032)||($1>9000&&$1<=9008))' | wc -l || true)
check "no byte outside the levels changed" [ "$outside" -eq 0 ]
check "the paint changed level 0" differ d.igb 1000 d.before 1000 2048

# ragb: GIMP's default export (124-byte header) and the one without colour-space data.
swapped_texels() {  # the BMP's texels as Texmonger stores them
    bytes "$1" "$(u32 "$1" 10)" $((64 * 64 * 4)) | python3 -c 'import sys; d=bytearray(sys.stdin.buffer.read()); d[0::2], d[1::2] = d[1::2], d[0::2]; sys.stdout.buffer.write(d)'
}
for bmp in edited.bmp:138 edited-56.bmp:70; do
    name=${bmp%:*}
    check "$name has its texels at ${bmp#*:}" [ "$(u32 "$name" 10)" = "${bmp#*:}" ]
    cp r.before r.igb
    out=$("$tool" r.igb "$name")
    check "$name compiled" [ "$out" = $'\nCompiled r.igb with '"$name" ]
    check "$name: the IGB holds exactly GIMP's texels" cmp -s <(bytes r.igb 100 16384) <(swapped_texels "$name")
done
alphas=$(bytes r.igb 100 16384 | python3 -c 'import sys; print(len(set(sys.stdin.buffer.read()[2::4])))')
check "the texture's transparency came through ($alphas alpha values)" [ "$alphas" -gt 10 ]

# ps2: GIMP's palettized export lost the palette's alpha; the compile says so.
out=$("$tool" p.igb edited-p.dds)
check "palettized DDS compiled with the warning" [ "$out" = $'\nWarning: every colour of edited-p.dds\'s palette has alpha 255, but p.igb\'s palette had other alpha values; an image editor may have dropped them\n\nCompiled p.igb with edited-p.dds' ]
check "ps2 indices are GIMP's" same_bytes p.igb 1104 edited-p.dds 1152 4096

# PNG: the painted rectangle (x 8 to 31, y 8 to 23) changes what it covers, and nothing
# else of level 0 changes. For dxt1 that is whole 4 x 4 tiles, whose blocks are 8 bytes
# each, 16 blocks to a row; the further levels are made again from level 0.
changed_blocks() {  # changed_blocks BEFORE AFTER: the level-0 blocks that changed
    python3 - "$@" <<'PY'
import sys
a, b = (open(p, "rb").read()[1000:1000 + 2048] for p in sys.argv[1:])
print(" ".join(str(i) for i in range(256) if a[8 * i:8 * i + 8] != b[8 * i:8 * i + 8]))
PY
}
painted_tiles=$(python3 -c 'print(" ".join(str(16 * y + x) for y in range(2, 6) for x in range(2, 8)))')
for run in "d.igb edited-d.png" "r.igb edited-r.png" "p.igb edited-p.png"; do
    set -- $run
    cp "${1%.igb}.before" "$1"
    out=$("$tool" "$1" "$2")
    # Every entry of p.igb's palette is in use, so the paint's colour has no entry of its own.
    warning=""
    [ "$1" != p.igb ] || warning=$'\nWarning: edited-p.png has 1 colour that p.igb\'s palette cannot hold; 384 texels took the nearest palette colour\n'
    check "$2 compiled ($out)" [ "$out" = "$warning"$'\nCompiled '"$1 with $2" ]
done
blocks=$(changed_blocks d.before d.igb)
check "dxt1 from PNG: only painted tiles changed ($blocks)" bash -c "[ -n '$blocks' ] && for b in $blocks; do [[ ' $painted_tiles ' == *' '\$b' '* ]] || exit 1; done"
check "dxt1 from PNG: level 1 made again from level 0" differ d.igb 4000 d.before 4000 512
outside=$(cmp -l d.before d.igb | awk '!(($1>1000&&$1<=3048)||($1>4000&&$1<=4512)||($1>6000&&$1<=6128)||($1>8000&&$1<=8032)||($1>9000&&$1<=9008))' | wc -l || true)
check "dxt1 from PNG: no byte outside the levels changed" [ "$outside" -eq 0 ]
texels_outside() {  # texels_outside FILE OFFSET ROW-ORDER: the texels the paint left alone
    python3 - "$@" <<'PY'
import sys
name, at, order = sys.argv[1], int(sys.argv[2]), sys.argv[3]
size = 4 if order.startswith("ragb") else 1
data = open(name, "rb").read()[at:at + 64 * 64 * size]
rows = [data[y * 64 * size:(y + 1) * 64 * size] for y in range(64)]
if order == "ragb":  # stored bottom to top, as the BMP route shows it
    rows.reverse()
out = bytearray()
for y, row in enumerate(rows):
    for x in range(64):
        if not (8 <= x < 32 and 8 <= y < 24):
            out += row[x * size:(x + 1) * size]
sys.stdout.buffer.write(out)
PY
}
check "ragb from PNG: every texel outside the paint is exact" cmp -s <(texels_outside r.before 100 ragb) <(texels_outside r.igb 100 ragb)
check "ragb from PNG: the paint changed its texels" differ r.igb 100 r.before 100 16384
alphas=$(bytes r.igb 100 16384 | python3 -c 'import sys; print(len(set(sys.stdin.buffer.read()[2::4])))')
check "ragb from PNG: the alpha came through ($alphas alpha values)" [ "$alphas" -gt 200 ]
check "ps2 from PNG: every index outside the paint is kept" cmp -s <(texels_outside p.before 1104 ps2) <(texels_outside p.igb 1104 ps2)
check "ps2 from PNG: the paint changed its indices" differ p.igb 1104 p.before 1104 4096

finish_checks
