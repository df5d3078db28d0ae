#!/usr/bin/env bash
# Runs the end-to-end tests against the Windows executables under wine, in a fresh wine
# prefix in a temp folder, so that nothing is written outside it.
# Usage: run_e2e.sh E2E-TEST-BINARY WINDOWS-BUILD-FOLDER [gtest arguments]
set -euo pipefail
tests=$(realpath "$1")
windows=$(realpath "$2")
shift 2
command -v wine >/dev/null || { echo "FAIL: wine is missing (scripts/test.sh installs it)"; exit 1; }

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
start=${EPOCHREALTIME/./}
# The server stays up until the end: one that exits when idle can leave a program that starts
# at that moment without it, which ends the program before it prints a line.
mkdir -p "$WINEPREFIX" && wineserver -p
wineboot -i >/dev/null 2>&1 </dev/null
echo "wine prefix made in $(( (${EPOCHREALTIME/./} - start) / 1000 )) ms"

# Wine decodes the command line from the locale's encoding, as Windows receives UTF-16.
export LC_ALL=C.UTF-8
export TEXMONGER_RUNNER=wine
export TEXMONGER_EXE="$windows/Texmonger.exe"
export TEXMONGER_TEMPLATES_EXE="$windows/texmonger-templates.exe"
"$tests" "$@" </dev/null
