#!/usr/bin/env bash
# The Windows build, under wine, makes the same IGB bytes from the same PNG files as the
# Linux build: a dxt1 chain (every level encoded, the further ones resized), a dxt5, a ps2
# and a ragb, each from a picture that touches every tile. The PNG files they decompile are
# the same too.
# Usage: png_determinism_test.sh TEXMONGER WINDOWS-BUILD-FOLDER
set -euo pipefail
tool=$(realpath "$1")
windows=$(realpath "$2")
convert=/usr/bin/convert
for need in wine "$convert"; do
    command -v "$need" >/dev/null || { echo "FAIL: $need is missing (scripts/test.sh installs it)"; exit 1; }
done
source "$(dirname "$(realpath "$0")")/../checks.sh" png-determinism
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# The server stays up until the end: one that exits when idle can leave a program that starts
# at that moment without it, which ends the program before it prints a line.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1 </dev/null
cd "$work"

"$convert" -size 128x128 plasma:fractal -seed 3 \( -size 128x128 gradient:white-black \) \
    -alpha off -compose copy_opacity -composite png32:picture.png
"$convert" picture.png -resize 64x64 png32:small.png
"$convert" small.png +dither -colors 200 png32:palette.png  # fits a palette of 256
mkdir linux windows
cat >linux/Texmonger.cfg <<'CFG'
d1.igb dxt1 128 128 100 64 64 8292 32 32 10340 16 16 10852 8 8 10980 4 4 11012 .
d5.igb dxt5 128 128 100 .
p.igb ps2 64 64 100 1124 .
r.igb ragb 64 64 100 .
CFG
for igb in d1 d5 p r; do head -c 20000 /dev/zero >linux/$igb.igb; done
cp picture.png small.png palette.png linux/
cp linux/* windows/
pictures="d1:picture d5:picture p:palette r:small"
for pair in $pictures; do
    igb=${pair%:*}.igb png=${pair#*:}.png
    (cd linux && "$tool" $igb $png </dev/null >$igb.out)
    (cd windows && wine "$windows/Texmonger.exe" $igb $png </dev/null | tr -d '\r' >$igb.out)
    check "$igb: both compiled" [ "$(cat linux/$igb.out)" = $'\nCompiled '"$igb with $png" ]
    check "$igb: as the Windows build says too" cmp -s linux/$igb.out windows/$igb.out
    check "$igb: the same IGB bytes" cmp -s linux/$igb windows/$igb
    (cd linux && "$tool" -xdds $igb back.png </dev/null >/dev/null && mv back.png $igb.png)
    (cd windows && wine "$windows/Texmonger.exe" -xdds $igb back.png </dev/null >/dev/null && mv back.png $igb.png)
    check "$igb: the same decompiled PNG" cmp -s linux/$igb.png windows/$igb.png
done
check "the dxt1 chain was written, to its last level" [ "$(cmp -l <(head -c 20000 /dev/zero) linux/d1.igb | awk '$1 > 11012' | wc -l)" -gt 0 ]

finish_checks
