#!/usr/bin/env bash
# A fresh configure without GoogleTest builds both tools and says the tests are off; with
# TEXMONGER_TESTS=ON it fails. Then the install and the Linux archive of that build.
# Usage: configure_test.sh SOURCE-FOLDER
set -euo pipefail
source=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../checks.sh" configure
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

cmake -S "$source" -B "$work/plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/plain.log" 2>&1 ||
    { cat "$work/plain.log"; echo "FAIL configure without GoogleTest"; exit 1; }
check "configure says the tests are off and names libgtest-dev" \
    grep -q 'tests are off, GoogleTest was not found (install libgtest-dev)' "$work/plain.log"
cmake --build "$work/plain" >"$work/build.log" 2>&1 || { tail -20 "$work/build.log"; exit 1; }
check "both tools built" [ -x "$work/plain/Texmonger" ] && [ -x "$work/plain/texmonger-templates" ]
check "no test was built" [ ! -e "$work/plain/tests" ]

check "TEXMONGER_TESTS=ON without GoogleTest fails at configure" \
    bash -c '! cmake -S "$1" -B "$2" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTEXMONGER_TESTS=ON >/dev/null 2>&1' \
    _ "$source" "$work/on"

cmake --install "$work/plain" --prefix "$work/prefix" >/dev/null
for file in bin/Texmonger bin/texmonger-templates share/doc/texmonger/README.md \
            share/doc/texmonger/examples/Texmonger.cfg "share/doc/texmonger/examples/Decompile all.cmd" \
            share/doc/texmonger/docs/internals.md; do
    check "install gives $file" [ -f "$work/prefix/$file" ]
done

(cd "$work/plain" && cpack >/dev/null)
archive=$(cd "$work/plain" && ls Texmonger-*-linux-x86_64.tar.gz)
check "cpack made $archive" [ "$archive" = "Texmonger-$(sed -n 's/^project(Texmonger VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")-linux-x86_64.tar.gz" ]
listing=$(tar tzf "$work/plain/$archive" | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
check "the archive holds the install layout ($listing)" \
    [ "$listing" = "bin/Texmonger bin/texmonger-templates share/doc/texmonger/README.md share/doc/texmonger/docs/cfg.md share/doc/texmonger/docs/images.md share/doc/texmonger/docs/internals.md share/doc/texmonger/examples/Compile all.cmd share/doc/texmonger/examples/Decompile all.cmd share/doc/texmonger/examples/Texmonger.cfg " ]
check "the executables are static" bash -c '! ldd "$1" >/dev/null 2>&1' _ "$work/prefix/bin/Texmonger"

finish_checks
