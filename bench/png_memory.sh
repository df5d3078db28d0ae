#!/usr/bin/env bash
# Peak memory of a PNG Decompile and of the Compile of that PNG, for an 8192 x 8192 texture
# of each kind, against twice the picture's RGBA bytes (512 MiB). The IGB file's bytes are
# random, so the PNG files barely compress: the worst case for memory. Needs /usr/bin/time
# (Debian's time package) and 600 MiB of disk.
# Usage: bench/png_memory.sh [path/to/Texmonger]
set -euo pipefail
tool=$(realpath "${1:-build/Texmonger}")
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-png-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
side=8192
picture_kib=$((side * side * 4 / 1024))
limit_kib=$((2 * picture_kib))
head -c $((side * side * 4 + 8192)) /dev/urandom >big.igb
{
    for kind in dxt1 dxt3 dxt5; do echo "$kind.igb $kind $side $side 4096 ."; done
    echo "ps2.igb ps2 $side $side 0 4096 ."
    for kind in ragb bgra bgr; do echo "$kind.igb $kind $side $side 4096 ."; done
} >Texmonger.cfg
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
printf '%-6s %-10s %12s %14s  %s\n' kind direction "peak KiB" "x picture" "(target <= 2)"
for kind in dxt1 dxt3 dxt5 ps2 ragb bgra bgr; do
    cp big.igb $kind.igb
    for direction in Decompile Compile; do
        if [ $direction = Decompile ]; then
            peak=$(peak_kib "$tool" -xdds $kind.igb $kind.png)
        else
            peak=$(peak_kib "$tool" $kind.igb $kind.png)
        fi
        times=$(awk -v p="$peak" -v q="$picture_kib" 'BEGIN { printf "%.2f", p / q }')
        verdict=$( ((peak <= limit_kib)) && echo ok || echo OVER)
        printf '%-6s %-10s %12s %14s  %s\n' $kind $direction "$peak" "$times" "$verdict"
    done
    rm -f $kind.igb $kind.png
done
