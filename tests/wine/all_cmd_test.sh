#!/usr/bin/env bash
# The two files to double-click, "Decompile all.cmd" and "Compile all.cmd", run by wine's cmd
# from the examples folder inside a Texmonger folder and from the Texmonger folder itself,
# whose name and whose IGB and image names are outside ASCII, with a Texmonger.cfg saved as
# UTF-8 without a byte-order mark. Each runs Texmonger once for every line, gives its status
# back, and pauses so that a double-clicked window stays open.
# Usage: all_cmd_test.sh WINDOWS-BUILD-FOLDER
set -euo pipefail
windows=$(realpath "$1")
root=$(realpath "$(dirname "$0")/../..")
command -v script >/dev/null || { echo "FAIL: script is missing (Debian's bsdutils)"; exit 1; }
command -v wine >/dev/null || { echo "FAIL: wine is missing (scripts/test.sh installs it)"; exit 1; }
source "$(dirname "$(realpath "$0")")/../checks.sh" all-cmd
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LC_ALL=C.UTF-8
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# The server stays up until the end: one that exits when idle can leave a program that starts
# at that moment without it, which ends the program before it prints a line.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1 </dev/null

folder="$work/Tëxmonger 雪"
mkdir -p "$folder/examples"
cp "$windows/Texmonger.exe" "$windows/texmonger-templates.exe" "$folder/"
cp "$root/examples/Decompile all.cmd" "$root/examples/Compile all.cmd" "$folder/examples/"
cd "$folder"
head -c 3000 /dev/urandom >héros.igb
head -c 3000 /dev/urandom >b.igb
printf 'héros.igb dxt1 8 8 16 . 雪.dds\r\nb.igb ragb 2 2 100 . b.bmp\r\nb.igb ps2 2 2 0 1024 .\r\n' >Texmonger.cfg
wine texmonger-templates.exe dxt1 8 8 </dev/null >/dev/null
wine texmonger-templates.exe ragb 2 2 </dev/null >/dev/null
cp héros.igb héros.before
cp b.igb b.before
windows_folder="Z:${folder//\//\\}"

# A .cmd file as a double-click runs it: from another current folder, with a console, and
# a key for its pause. `script` lends the console; the terminal's control sequences go.
# Prints what it showed, then its exit status on a line of its own.
run_cmd() {
    # The key comes a moment later, once the console no longer echoes it.
    (cd "$work" && { sleep 1; printf '\r'; } | timeout 120 script -qec "stty cols 500 -echo; wine cmd /c '$1'" /dev/null) |
        sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
}
no_image=$'Line 3 names no image; add a name such as hero_skin.png after its final dot to include it'
pause_text="Press any key to continue..."  # wine's cmd; Windows' says ". . . "

for place in examples top; do
    if [ $place = examples ]; then at="$windows_folder\\examples"; else
        cp examples/*.cmd . && at="$windows_folder"; fi
    rm -f 雪.dds b.bmp
    out=$(run_cmd "$at\\Decompile all.cmd")
    check "$place: Decompile all.cmd decompiles both images and pauses ($out)" [ "$out" = \
        $'\nDecompiled héros.igb to 雪.dds\n\n\nDecompiled b.igb to b.bmp\n\n'"$no_image"$'\n\nDecompiled 2 of 2 textures\n\n'"$pause_text" ]
    check "$place: 雪.dds and b.bmp are there" [ -f 雪.dds ] && [ -f b.bmp ]
    out=$(run_cmd "$at\\Compile all.cmd")
    check "$place: Compile all.cmd finds both in place ($out)" [ "$out" = \
        $'\nhéros.igb already holds 雪.dds\n\n\nb.igb already holds b.bmp\n\n'"$no_image"$'\n\nCompiled 2 of 2 textures\n\n'"$pause_text" ]
    check "$place: the IGB files are unchanged" cmp -s héros.igb héros.before && cmp -s b.igb b.before
done

# A failing line: the status comes back through the .cmd file.
rm 雪.dds
printf 'BM and not a DDS file' >b.bmp
status=0
(cd "$work" && { sleep 1; printf '\r'; } | timeout 120 script -qec "stty -echo; wine cmd /c '$windows_folder\\Compile all.cmd'" /dev/null >/dev/null) ||
    status=$?
check "a failed line gives status 1 ($status)" [ "$status" = 1 ]

# The README's Command Prompt lines for scripts, as a .cmd file, on b.igb's ragb line:
# ok, then --all fails, as 雪.dds is no DDS file. (A .cmd file is read in the console's
# code page, so its own names stay ASCII.)
lines=$(awk '/^## In scripts/{on=1; next} on && /^## /{exit} on && /^In a Command Prompt/{cmd=1}
             cmd && /^```$/{if (code) exit; code=1; next} code{print}' "$root/README.md")
check "the README has the Command Prompt lines" [ -n "$lines" ]
printf '%s\r\n' '@echo off' 'cd /d "%~dp0"' \
    "$(printf '%s' "$lines" | sed 's/hero\.igb/b.igb/g; s/hero\.dds/b.bmp/g')" >scripted.cmd
rm -f b.bmp
printf 'not a DDS file' >雪.dds
out=$( (cd "$work" && timeout 120 script -qec "stty cols 500 -echo; wine cmd /c '$windows_folder\\scripted.cmd'" /dev/null </dev/null) |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r' | sed -n '1p;$p' || true)
check "the README's Command Prompt lines: ok, and the failure ($out)" [ "$out" = $'ok\nsome textures failed' ]

finish_checks
