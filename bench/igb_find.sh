#!/usr/bin/env bash
# Times texmonger-templates --find on a 64 MiB IGB file of 1,000 DXT5 textures and 20,000
# other objects against `cat FILE >/dev/null`, alternating the two in each round, and prints
# the median of the paired ratios (target <= 1.0: a listing reads the tables and skips the
# texels). Then its peak memory against the tables' size plus 4 MiB. Needs bash 5 and
# /usr/bin/time (Debian's time package), and the benchmark's helpers: configure the build
# with -DTEXMONGER_BENCH=ON.
# Usage: bench/igb_find.sh [path/to/build] [rounds]
set -euo pipefail
bench=$(realpath "$(dirname "$0")")
build=$(realpath "${1:-build}")
rounds=${2:-31}
templates=$build/texmonger-templates
work=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-igb-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

source "$bench/paired.sh"  # median and paired

tables=$("$build/igb_bench_file" hero.igb)
lines=$("$templates" --find hero.igb 2>/dev/null | wc -l)
echo "hero.igb: $(wc -c <hero.igb) bytes, tables $tables bytes, $lines lines found"
[ "$lines" -eq 1000 ] || { echo "expected 1000 lines"; exit 1; }
cat hero.igb >/dev/null  # both read it from the page cache

echo "$rounds paired rounds, median of the tool/peer ratios"
paired "--find on 64 MiB, 1,000 images vs cat" 1.0 \
    -- "$templates" --find hero.igb \
    -- sh -c 'cat hero.igb >/dev/null'

peak=$(/usr/bin/time -v "$templates" --find hero.igb 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }')
limit=$((tables / 1024 + 4096))
printf '%-44s peak RSS %6s KiB, tables + 4 MiB %6s KiB %s\n' "--find on 64 MiB" "$peak" "$limit" \
    "$( ((peak < limit)) && echo ok || echo OVER)"
