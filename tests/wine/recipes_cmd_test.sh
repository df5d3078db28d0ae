#!/usr/bin/env bash
# The Command Prompt recipes for many files, run as written by wine's cmd: three IGB files,
# one of them with a non-ASCII name and two textures, one without its template, and a last
# line without a line end. Wine's cmd reads a file in `for /f` as UTF-8 only when the file
# starts with a byte-order mark, and ignores `chcp` there, where Windows' cmd follows the
# recipe's `chcp 65001`; so this cfg starts with one, as Notepad used to write it.
# Usage: recipes_cmd_test.sh WINDOWS-BUILD-FOLDER
set -euo pipefail
windows=$(realpath "$1")
root=$(realpath "$(dirname "$0")/../..")
command -v script >/dev/null || { echo "FAIL: script is missing (Debian's bsdutils)"; exit 1; }
command -v wine >/dev/null || { echo "FAIL: wine is missing (scripts/test.sh installs it)"; exit 1; }
source "$(dirname "$(realpath "$0")")/../checks.sh" recipes-cmd
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LC_ALL=C.UTF-8
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# The server stays up until the end: one that exits when idle can leave a program that starts
# at that moment without it, which ends the program before it prints a line.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1 </dev/null

cd "$work"
cp "$windows/Texmonger.exe" "$windows/texmonger-templates.exe" "$root"/examples/*.cmd .
head -c 3000 /dev/urandom >héros.igb
head -c 3000 /dev/urandom >b.igb
head -c 3000 /dev/urandom >c.igb
printf '\xef\xbb\xbfhéros.igb dxt1 8 8 16 .\r\nb.igb ragb 2 2 100 .\r\nc.igb ps2 2 2 0 1024 .\r\nhéros.igb dxt1 4 4 64 . 雪.dds' >Texmonger.cfg
wine texmonger-templates.exe dxt1 8 8 </dev/null >/dev/null
wine texmonger-templates.exe dxt1 4 4 </dev/null >/dev/null
wine texmonger-templates.exe ragb 2 2 </dev/null >/dev/null   # no template for c.igb
# A recipe's output as a console shows it: in a pipe, wine's cmd writes its own texts in the
# ANSI code page. `script` lends the console; the terminal's control sequences are dropped.
recipe() {
    timeout 120 script -qc "wine cmd /c '$1'" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}

out=$(recipe decompile-all.cmd)
check "decompile: c.igb failed with Texmonger's message ($out)" [ "$out" = \
    $'Failed: c.igb to Z:'"${work//\//\\}"$'\\c.dds\nCould not open 22.dds\nFile not found.\n22.dds is the template for c.igb\'s line; texmonger-templates writes it\nFailed: c.igb' ]
check "decompile: héros.dds, 雪.dds and b.bmp written, no c.dds" \
    [ -f héros.dds ] && [ -f 雪.dds ] && [ -f b.bmp ] && [ ! -e c.dds ]
check "decompile: 雪.dds holds the second texture of héros.igb" [ "$(wc -c <雪.dds)" -eq $((128 + 8)) ]
cp héros.igb héros.before
cp b.igb b.before
wine texmonger-templates.exe ps2 2 2 </dev/null >/dev/null
out=$(recipe decompile-all.cmd)
check "decompile with every template: $out" [ "$out" = "All decompiled" ]
out=$(recipe compile-all.cmd)
check "compile with every image: $out" [ "$out" = "All compiled" ]
check "compile: héros.igb unchanged by its own images" cmp -s héros.igb héros.before
check "compile: b.igb unchanged" cmp -s b.igb b.before
rm 雪.dds
out=$(recipe compile-all.cmd)
check "compile: a missing image fails with Texmonger's message ($out)" [ "$out" = \
    $'Failed: héros.igb with 雪.dds\nCould not open 雪.dds\nFile not found.\nFailed: héros.igb' ]
check "the console's code page is given back" [ "$(recipe 'chcp 850 >nul & decompile-all.cmd >nul & chcp')" = "Active code page: 850" ]

finish_checks
