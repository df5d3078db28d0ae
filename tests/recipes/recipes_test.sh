#!/usr/bin/env bash
# The README's recipes for many files, run as written: three IGB files, one without its
# template. The README must hold each recipe word for word.
# Usage: recipes_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
root=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$(realpath "$0")")/../checks.sh" recipes
in_readme() { python3 - "$root/README.md" "$1" <<'PY'
import sys
readme, recipe = (open(p, encoding="utf-8").read().replace("\r", "") for p in sys.argv[1:])
sys.exit(0 if recipe in readme else 1)
PY
}
for recipe in decompile-all.sh compile-all.sh decompile-all.cmd compile-all.cmd; do
    check "README holds examples/$recipe word for word" in_readme "$root/examples/$recipe"
done

mkdir "$work/bin" && ln -s "$tool" "$work/bin/Texmonger"
export PATH="$work/bin:$PATH"
cd "$work"
head -c 3000 /dev/urandom >a.igb
head -c 3000 /dev/urandom >b.igb
head -c 3000 /dev/urandom >c.igb
head -c 3000 /dev/urandom >d.igb
# Two textures of a.igb, the second named, on a last line without a line end.
printf 'a.igb dxt1 8 8 16 .\r\nb.igb ragb 2 2 100 .\nc.igb ps2 2 2 0 1024 .\nd.igb BGR 2 2 7 .\na.igb dxt1 4 4 64 . small.dds' >Texmonger.cfg
"$templates" dxt1 8 8 >/dev/null
"$templates" dxt1 4 4 >/dev/null
"$templates" ragb 2 2 >/dev/null   # no template for c.igb
"$templates" bgr 2 2 >/dev/null

failed_c=$'Failed: c.igb to c.dds\nCould not open 22.dds\nNo such file or directory\n22.dds is the template for c.igb\'s line; texmonger-templates writes it\nFailed: c.igb'
out=$(bash "$root/examples/decompile-all.sh")
check "decompile: c.igb failed with Texmonger's message ($out)" [ "$out" = "$failed_c" ]
check "decompile: a.dds, small.dds, b.bmp and d.bmp written, no c.dds" \
    [ -f a.dds ] && [ -f small.dds ] && [ -f b.bmp ] && [ -f d.bmp ] && [ ! -e c.dds ]
check "decompile: small.dds holds the second texture of a.igb" [ "$(wc -c <small.dds)" -eq $((128 + 8)) ]
cp a.igb a.before
cp b.igb b.before
cp d.igb d.before
out=$(bash "$root/examples/compile-all.sh")
check "compile: c.igb failed with Texmonger's message ($out)" \
    [ "$out" = $'Failed: c.igb with c.dds\nCould not open c.dds\nNo such file or directory\nFailed: c.igb' ]
check "compile: a.igb and b.igb unchanged by their own images" cmp -s a.igb a.before
check "compile: b.igb unchanged" cmp -s b.igb b.before
check "compile: d.igb unchanged by d.bmp" cmp -s d.igb d.before
"$templates" ps2 2 2 >/dev/null
out=$(bash "$root/examples/decompile-all.sh")
check "decompile with every template: $out" [ "$out" = "All decompiled" ]
out=$(bash "$root/examples/compile-all.sh")
check "compile with every image: $out" [ "$out" = "All compiled" ]

finish_checks
