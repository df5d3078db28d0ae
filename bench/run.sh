#!/usr/bin/env bash
# Times Texmonger against a plain peer that moves the same bytes and puts them on the disk
# (dd with conv=fsync, or grep for the cfg lookup), alternating the two in each round, and
# prints the median of the paired ratios.
# Then prints the peak memory of large and small runs. Needs bash 5, dd, grep and
# /usr/bin/time (Debian's time package). Every image and template has a real header, made by
# texmonger-templates from the same build folder.
# Usage: bench/run.sh [path/to/Texmonger] [rounds]
set -euo pipefail
bench=$(realpath "$(dirname "$0")")
tool=$(realpath "${1:-build/Texmonger}")
templates=$(dirname "$tool")/texmonger-templates
rounds=${2:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

source "$bench/paired.sh"  # median and paired

# image FORMAT WIDTH HEIGHT BYTES: a template's header, then BYTES random bytes.
image() {
    local name
    name=$("$templates" --force "$1" "$2" "$3" | sed 's/^Written: //')
    cat "$name"
    head -c "$4" /dev/urandom
}

mib=$((1 << 20))
head -c $((256 * mib + 4096)) /dev/urandom >big.igb
image ragb 8192 8192 $((256 * mib)) >big.bmp  # the template's texels start at byte 122
bmp_start=$(($(wc -c <81928192.bmp)))
"$templates" dxt5 8192 8192 >/dev/null
image dxt5 8192 8192 $((64 * mib)) >level.dds
head -c $((2 * mib)) /dev/urandom >small.igb
image dxt5 1024 1024 "$mib" >small.dds

# A full DXT1 chain of 8192 × 8192, every level from 8192 down to 1.
chain_fields="" chain_bytes=0 side=8192
while ((side >= 1)); do
    chain_fields+="$side $side $((4096 + chain_bytes)) "
    blocks=$(((side + 3) / 4))
    chain_bytes=$((chain_bytes + blocks * blocks * 8))  # whole 4 x 4 blocks of 8 bytes
    side=$((side / 2))
done
image dxt1 8192 8192 "$chain_bytes" >chain.dds

{
    echo "argb.igb ragb 8192 8192 4096 ."
    echo "dxt5.igb dxt5 8192 8192 4096 ."
    echo "chain.igb dxt1 ${chain_fields}."
    echo "small.igb dxt5 1024 1024 4096 ."
} >Texmonger.cfg
ln -sf big.igb argb.igb
ln -sf big.igb dxt5.igb
ln -sf big.igb chain.igb

echo "$rounds paired rounds, median of the tool/peer ratios"
fresh="out.bmp peer.bmp out.dds peer.dds"
paired "ARGB Decompile 256 MiB vs dd conv=swab,fsync" 1.05 \
    -- "$tool" -xdds argb.igb out.bmp \
    -- dd if=big.igb of=peer.bmp bs=1M iflag=skip_bytes skip=4096 count=$((256 * mib)) iflag=count_bytes conv=swab,fsync
paired "DXT5 Decompile 64 MiB vs dd conv=fsync" 1.1 \
    -- "$tool" -xdds dxt5.igb out.dds \
    -- dd if=big.igb of=peer.dds bs=1M iflag=skip_bytes,count_bytes skip=4096 count=$((64 * mib)) conv=fsync
fresh=""
# Replacing an existing image: the tool builds a new file and renames it over the old one,
# which the file system flushes; dd truncates the old file in place.
paired "DXT5 Decompile 64 MiB over an existing image" - \
    -- "$tool" -xdds dxt5.igb out.dds \
    -- dd if=big.igb of=peer.dds bs=1M iflag=skip_bytes,count_bytes skip=4096 count=$((64 * mib)) conv=fsync
# A Compile writes and flushes the bytes it overwrites to its undo file first, so its limits
# allow for that second write. A Compile that would change nothing writes nothing, so the
# first 4 KiB of each texture are made new before every timed command, which both rewrite.
before="head -c 4096 /dev/urandom | dd of=big.igb bs=4096 seek=1 conv=notrunc status=none
    head -c 4096 /dev/urandom | dd of=small.igb bs=4096 seek=1 conv=notrunc status=none"
paired "ARGB Compile 256 MiB vs dd conv=swab,notrunc,fsync" 2.1 \
    -- "$tool" argb.igb big.bmp \
    -- dd if=big.bmp of=big.igb bs=1M iflag=skip_bytes,count_bytes skip=$bmp_start count=$((256 * mib)) oflag=seek_bytes seek=4096 conv=swab,notrunc,fsync
paired "DXT5 Compile 64 MiB vs dd conv=notrunc,fsync" 2.1 \
    -- "$tool" dxt5.igb level.dds \
    -- dd if=level.dds of=big.igb bs=1M iflag=skip_bytes skip=128 oflag=seek_bytes seek=4096 conv=notrunc,fsync
paired "DXT1 Compile 8192 chain vs one dd" 2.1 \
    -- "$tool" chain.igb chain.dds \
    -- dd if=chain.dds of=big.igb bs=1M iflag=skip_bytes skip=128 oflag=seek_bytes seek=4096 conv=notrunc,fsync
paired "1 MiB Compile vs dd conv=notrunc,fsync" 2.1 \
    -- "$tool" small.igb small.dds \
    -- dd if=small.dds of=small.igb bs=1M iflag=skip_bytes skip=128 oflag=seek_bytes seek=4096 conv=notrunc,fsync
before=""

# The cfg lookup: the last of 100,000 lines, then a tiny Decompile into /dev/null, so that
# what is timed is the lookup and not the flushes of a Compile and its undo file.
mkdir lookup
(
    cd lookup
    for ((i = 0; i < 99999; i++)); do echo "file$i.igb dxt1 256 256 $i ."; done >Texmonger.cfg
    echo "last.igb dxt1 4 4 0 ." >>Texmonger.cfg
    head -c 64 /dev/urandom >last.igb
    "$templates" dxt1 4 4 >/dev/null
    paired "cfg lookup, line 100000, vs grep -m1" 1.05 \
        -- "$tool" -xdds last.igb /dev/null \
        -- grep -m1 '^last\.igb ' Texmonger.cfg
)

# Peak memory: a 256 MiB run of each format against a 1 MiB run.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
{
    echo "rss-argb-big.igb ragb 8192 8192 0 ."
    echo "rss-argb-small.igb ragb 512 512 0 ."
    echo "rss-dxt5-big.igb dxt5 16384 16384 0 ."
    echo "rss-dxt5-small.igb dxt5 1024 1024 0 ."
    echo "rss-ps2-big.igb ps2 16384 16384 0 4096 ."
    echo "rss-ps2-small.igb ps2 1024 1024 0 4096 ."
} >>Texmonger.cfg
for name in argb dxt5 ps2; do ln -sf big.igb rss-$name-big.igb; ln -sf big.igb rss-$name-small.igb; done
for case in argb:bmp:ragb:8192:512 dxt5:dds:dxt5:16384:1024 ps2:dds:ps2:16384:1024; do
    IFS=: read -r name ext format big_side small_side <<<"$case"
    extra=0
    [ "$format" != ps2 ] || extra=1024  # the palette
    image "$format" "$big_side" "$big_side" $((256 * mib + extra)) >"in-big.$ext"
    image "$format" "$small_side" "$small_side" $((mib + extra)) >"in-small.$ext"
    for direction in Decompile Compile; do
        if [ $direction = Decompile ]; then
            large=$(peak_kib "$tool" -xdds "rss-$name-big.igb" "out.$ext")
            small=$(peak_kib "$tool" -xdds "rss-$name-small.igb" "out.$ext")
        else
            large=$(peak_kib "$tool" "rss-$name-big.igb" "in-big.$ext")
            small=$(peak_kib "$tool" "rss-$name-small.igb" "in-small.$ext")
        fi
        verdict=$( ((large - small <= 1024)) && echo ok || echo OVER)
        printf '%-44s peak RSS 256 MiB %6s KiB, 1 MiB %6s KiB, growth %5s KiB (target <= 1024) %s\n' \
            "${name^^} $direction" "$large" "$small" $((large - small)) "$verdict"
    done
    rm -f "in-big.$ext" "in-small.$ext"
done
