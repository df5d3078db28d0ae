#!/usr/bin/env bash
# scripts/check_layers.sh against every way an include can run upwards, in a small repo of
# its own: each form must be refused, and the same repo without it must pass.
# Usage: check_layers_test.sh   (the tools' paths, when given, are not needed)
set -euo pipefail
root=$(realpath "$(dirname "$0")/../..")
source "$(dirname "$(realpath "$0")")/../checks.sh" layers
repo=$work/repo
mkdir -p "$repo"/{platform,table,formats,transfer,front,templates,igb,tests}
for folder in platform table formats transfer front templates igb tests; do
    echo '#pragma once' >"$repo/$folder/$folder.h"
done
echo '#include "table/table.h"' >"$repo/formats/uses.cpp"
git -C "$repo" init -q && git -C "$repo" add -A
passes() { bash "$root/scripts/check_layers.sh" "$repo" >/dev/null; }
refused() {  # refused INCLUDE-LINE: formats/ may not use it
    echo "$1" >"$repo/formats/wrong.cpp"
    git -C "$repo" add -A
    local result=0
    if passes; then result=1; fi
    git -C "$repo" rm -q --cached formats/wrong.cpp && rm "$repo/formats/wrong.cpp"
    return "$result"
}
check "includes that run down pass" passes
check "a quoted include upwards is refused" refused '#include "front/front.h"'
check "an include through ../ is refused" refused '#include "../transfer/transfer.h"'
check "spaces around the # do not hide it" refused '  #  include "front/front.h"'
check "angle brackets do not hide it" refused '#include <templates/templates.h>'
check "igb/ is for templates/ alone" refused '#include "igb/igb.h"'
check "tests/ is not for product code" refused '#include "tests/tests.h"'
check "the repo passes again once they are gone" passes
finish_checks
