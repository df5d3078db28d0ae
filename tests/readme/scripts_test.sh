#!/usr/bin/env bash
# The README's "In scripts" lines for a POSIX shell, run as written in a folder with one
# texture: the report line of a single run is found, and --all's status says when a line
# failed.
# Usage: scripts_test.sh TEXMONGER TEXMONGER-TEMPLATES
set -euo pipefail
tool=$(realpath "$1")
templates=$(realpath "$2")
root=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$(realpath "$0")")/../checks.sh" readme-scripts

# The first ```sh block after the heading.
block=$(awk '/^## In scripts/{on=1; next} on && /^## /{exit} on && /^```sh/{code=1; next}
             code && /^```/{exit} code{print}' "$root/README.md")
check "the README has the POSIX lines" [ -n "$block" ]

cd "$work"
cp "$tool" ./Texmonger
head -c 200 /dev/urandom >hero.igb
printf 'hero.igb dxt1 4 4 16 . hero.dds\n' >Texmonger.cfg
"$templates" >/dev/null
out=$(bash -c "$block")
check "a decompile says ok, and --all after it fails nothing ($out)" [ "$out" = \
    $'ok\n\nhero.igb already holds hero.dds\n\n\nCompiled 1 of 1 textures' ]
check "hero.dds was written" [ -f hero.dds ]
printf 'BM, not a DDS file' >hero.dds
out=$(bash -c "$block" | tail -1)
check "a refused image makes --all fail ($out)" [ "$out" = 'some textures failed' ]

finish_checks
