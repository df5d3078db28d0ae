#!/usr/bin/env bash
# Installs what the build needs when it is missing, builds Texmonger and
# texmonger-templates (and the tests, when GoogleTest is there), then makes a small example under
# build/example/ and runs a real Decompile and Compile on it: an IGB-like file of known
# bytes, its Texmonger.cfg line and a generated template. Nothing here comes from a game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_needed.sh cmake make g++ libstb-dev
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake -S . -B build && cmake --build build   # the README's build by hand
tool="$PWD/build/Texmonger"
templates="$PWD/build/texmonger-templates"

rm -rf build/example
mkdir -p build/example
cd build/example

# 256 bytes holding every value once, repeated.
pattern() {
    local i one=""
    for i in $(seq 0 255); do one+=$(printf '\\x%02x' $((255 - i))); done
    for i in $(seq 1 "$1"); do printf "$one"; done
}

# The game file: 4096 bytes of other data, a 64 × 64 DXT1 texture (2048 bytes) and its
# 32 × 32 mipmap (512 bytes), then more data.
{ head -c 4096 /dev/zero | tr '\0' 'H'; pattern 8; pattern 2; head -c 1024 /dev/zero | tr '\0' 'T'; } >hero.igb
printf 'hero.igb dxt1 64 64 4096 32 32 6144 .\n' >Texmonger.cfg

echo "== Templates: write the header files that Decompile copies"
"$templates"

echo "== Decompile: take the texture out of hero.igb"
"$tool" -xdds hero.igb hero.dds
ls -l hero.dds

echo "== Edit: an image editor would save a whole mipmap chain; here its bytes are patterned"
{ head -c 128 hero.dds; head -c 2048 /dev/zero | tr '\0' 'E'; head -c 512 /dev/zero | tr '\0' 'm'; } >edited.dds

cp hero.igb hero.igb.backup
echo "== Compile: put both levels back into hero.igb"
"$tool" hero.igb edited.dds
changed=$(cmp -l hero.igb.backup hero.igb | wc -l || true)
outside=$(cmp -l hero.igb.backup hero.igb | awk '$1 <= 4096 || $1 > 6656' | wc -l || true)
echo "IGB bytes changed: $changed, all within the two levels (bytes 4096 to 6655): $outside outside"
[ "$outside" -eq 0 ]
