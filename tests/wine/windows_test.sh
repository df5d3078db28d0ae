#!/usr/bin/env bash
# What the Windows executables promise beyond the end-to-end tests, as far as wine shows it:
# - the console's code pages are as they were after a run (wine gives a console only to a
#   program started in a terminal, so `script` lends it one), and non-ASCII names show
#   right on it whatever its code page;
# - a program alone on a console of its own, as after a double-click, ends every run with
#   the pause, and one run from an open console or a script does not;
# - both executables carry the manifest and the version information;
# - a smoke run with full paths over 300 characters (wine takes long paths anyway, so this
#   cannot show the "\\?\" form at work).
# Usage: windows_test.sh WINDOWS-BUILD-FOLDER CONSOLE-PROBE-EXE
set -euo pipefail
windows=$(realpath "$1")
probe=$(realpath "$2")
command -v wine >/dev/null || { echo "FAIL: wine is missing (scripts/test.sh installs it)"; exit 1; }
command -v script >/dev/null || { echo "FAIL: script is missing (Debian's bsdutils)"; exit 1; }

source "$(dirname "$(realpath "$0")")/../checks.sh" windows
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT  # wine's server too
# The server stays up until the end: one that exits when idle can leave a program that starts
# at that moment without it, which ends the program before it prints a line.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1 </dev/null

# The text a console program wrote, without the terminal's control sequences and spaces.
console_run() {
    timeout 120 script -qc "$1" /dev/null </dev/null | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d ' \r'
}
lacks() { ! grep -q "$1" <<<"$2"; }  # lacks TEXT OUTPUT
cd "$work"
printf 'a.igb dxt1 8 8 16 .\r\n' >Texmonger.cfg
head -c 64 /dev/urandom >a.igb
for run in "one" "-xdds a.igb a.dds" "-xdds other.igb a.dds"; do
    out=$(console_run "wine '$probe' '$windows/Texmonger.exe' $run")
    check "code pages as they were after: Texmonger.exe $run" grep -q 'output850,input850' <<<"$out"
    check "no pause in a console shared with another program: Texmonger.exe $run" \
        lacks 'Pressakey' "$out"
done

# Names written through WriteConsoleW show right in a console left at code page 850.
export LC_ALL=C.UTF-8  # the terminal that `script` gives is UTF-8, and so are the names
cp "$windows/Texmonger.exe" "$windows/texmonger-templates.exe" .
printf 'héros.igb dxt1 8 8 16 .\r\n' >>Texmonger.cfg
cp a.igb héros.igb
wine texmonger-templates.exe dxt1 8 8 </dev/null >/dev/null
out=$(console_run "wine cmd /c 'chcp 850 & Texmonger.exe -xdds héros.igb 雪.dds'")
check "a non-ASCII name shows right on the console ($out)" grep -q 'Decompiledhéros.igbto雪.dds' <<<"$out"
check "and the image has its name" [ -f 雪.dds ]
out=$(wine Texmonger.exe -xdds héros.igb 雪.dds </dev/null | tr -d '\r')
check "a pipe gets UTF-8 bytes ($out)" [ "$out" = $'\nDecompiled héros.igb to 雪.dds' ]

# A console of its own, as `start` or a double-click gives, where the program is alone. A
# windowless wine gives no key to such a console, so the pause ends at once; its prompt in
# the output shows that it happened.
for run in "Texmonger.exe one" "Texmonger.exe -xdds a.igb a.dds" "Texmonger.exe -xdds other.igb a.dds" \
    "texmonger-templates.exe dxt1 8 8" "texmonger-templates.exe"; do
    rm -f alone.txt
    wine "$probe" --new-console alone.txt $run </dev/null >/dev/null 2>&1
    check "alone on its console, $run ends with the pause" \
        bash -c "tr -d '\r' <alone.txt | tail -n 1 | grep -qx 'Press a key to quit'"
done

# Answers piped in, then the pause in a terminal: wine's console passes the terminal's keys
# to CONIN$ only when standard input is the terminal too, so no key ever arrives. A program
# that does nothing but read CONIN$ hangs the same way under wine, while Windows reads
# CONIN$ from the console whatever standard input is. So it is not tested here.
echo "SKIP piped answers, then a key at the pause: wine's console gives CONIN$ no keys when standard input is a pipe"

holds_utf16() {  # holds_utf16 FILE TEXT: version resources hold their texts in UTF-16
    python3 -c 'import sys; sys.exit(sys.argv[2].encode("utf-16-le") not in open(sys.argv[1], "rb").read())' "$1" "$2"
}
for exe in Texmonger.exe texmonger-templates.exe; do
    check "$exe has a resource section" bash -c "x86_64-w64-mingw32-objdump -h '$windows/$exe' | grep -q '\.rsrc'"
    check "$exe's manifest is longPathAware" grep -q '<ws2:longPathAware>true</ws2:longPathAware>' "$windows/$exe"
    check "$exe has a FileVersion of 1.6.0.0" holds_utf16 "$windows/$exe" 1.6.0.0
    check "$exe has a product name" holds_utf16 "$windows/$exe" ProductName
done

# A folder deep enough that every full path is over 300 characters. The run starts in the
# work folder, since wine does not start in a working folder that long.
deep="$work"
for part in $(seq 1 6); do deep="$deep/$(printf 'folder%02d%044d' "$part" 0)"; done
mkdir -p "$deep"
cp a.igb "$deep/hero.igb"
long_igb="Z:$deep/hero.igb"
long_image="Z:$deep/hero.dds"
printf '%s dxt1 8 8 16 .\n' "$long_igb" >Texmonger.cfg
wine "$windows/texmonger-templates.exe" dxt1 8 8 </dev/null >/dev/null
check "the IGB file's full path is over 300 characters (${#long_igb})" [ "${#long_igb}" -gt 300 ]
out=$(wine "$windows/Texmonger.exe" -xdds "$long_igb" "$long_image" </dev/null | tr -d '\r')
check "decompile with long paths" [ "$out" = $'\nDecompiled '"$long_igb to $long_image" ]
out=$(wine "$windows/Texmonger.exe" "$long_igb" "$long_image" </dev/null | tr -d '\r')
# The image is untouched, so the Compile finds every byte there already.
check "compile with long paths" [ "$out" = $'\n'"$long_igb already holds $long_image" ]
check "the round trip left the IGB file as it was" cmp -s "$deep/hero.igb" a.igb

finish_checks
