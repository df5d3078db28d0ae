#!/usr/bin/env bash
# Texmonger --all over 100 lines of one 64 MiB IGB file, against 100 single runs of the same
# lines, paired by farm-bench (A, B, A, B ...), in two cases:
# - every texture changed: two folders share the IGB file (a hard link) and hold the same
#   100 image names with different bytes, so each run writes all 100 textures;
# - nothing changed: both compile the images that the IGB file already holds.
# Each texture is a 256 x 256 DXT1 level (32 KiB). Needs farm-bench.
# Usage: bench/all_lines.sh [path/to/Texmonger] [runs]
set -euo pipefail
tool=$(realpath "${1:-build/Texmonger}")
templates=$(dirname "$tool")/texmonger-templates
runs=${2:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-all-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/x" "$work/y"
cd "$work/x"
head -c $((64 << 20)) /dev/urandom >big.igb
ln big.igb ../y/big.igb
for i in $(seq 1 100); do
    echo "big.igb dxt1 256 256 $((i * 600000)) . t$i.dds"
done >Texmonger.cfg
cp Texmonger.cfg ../y/
"$templates" >/dev/null
cp 256256dxt1.dds ../y/
"$tool" -xdds --all >/dev/null
for i in $(seq 1 100); do
    { head -c 128 "t$i.dds"; head -c 32768 /dev/urandom; } >"../y/t$i.dds"
done
singles='for i in $(seq 1 100); do "$0" big.igb t$i.dds >/dev/null; done'

echo "== every texture changed: --all in one folder, then 100 single runs in the other"
farm-bench -n "$runs" --timeout 1200 --vs "sh -c 'cd $work/y && $singles' $tool" -- \
    sh -c "cd $work/x && exec $tool --all >/dev/null"
echo "== nothing changed: both in the same folder"
farm-bench -n "$runs" --timeout 1200 --vs "sh -c 'cd $work/x && $singles' $tool" -- \
    sh -c "cd $work/x && exec $tool --all >/dev/null"
