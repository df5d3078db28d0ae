#!/usr/bin/env bash
# Installs whichever of the Debian packages named as arguments are missing, with apt-get
# (through sudo when not root). Where there is no apt-get, it only says what is missing;
# without dpkg to ask, a package counts as there when a command of its name is.
# Usage: install_needed.sh PACKAGE...
set -euo pipefail

installed() {
    if command -v dpkg-query >/dev/null; then
        dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
    else
        command -v "$1" >/dev/null
    fi
}

missing=()
for package in "$@"; do
    installed "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0

if ! command -v apt-get >/dev/null; then
    echo "Missing, please install: ${missing[*]}"
    exit 0
fi
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
