#!/usr/bin/env bash
# Installs whatever the tests need that is missing, then builds and runs every test:
# - a sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer) of the whole suite,
#   which also reserves IGB space as a system without posix_fallocate does;
# - the format check of every source, and clang-tidy;
# - the Windows cross-build, tested under wine, and its ZIP package;
# - the fuzzers of Texmonger.cfg, PNG and IGB files (clang), for a fixed count from a fixed seed;
# - the normal build with every test, whose ctest summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_needed.sh cmake make g++ libstb-dev libgtest-dev imagemagick libnvtt-bin python3-pil strace \
    clang libclang-rt-14-dev clang-format clang-tidy g++-mingw-w64-x86-64-posix wine wine64 gimp

jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs  # so the README's build commands run in parallel
started=$SECONDS
step() { echo "== $1 (at $((SECONDS - started)) s)"; }

step "Layer, format and tidy checks"
bash scripts/check_layers.sh
clang-format --dry-run -Werror $(git ls-files '*.cpp' '*.h')
cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTEXMONGER_TESTS=ON >/dev/null
git ls-files '*.cpp' | grep -v -e '_win32\.cpp$' -e '^tests/wine/' |
    xargs -P "$jobs" -n 4 clang-tidy --quiet -p build-tidy 2>/dev/null

step "Windows cross-build, as the README gives it, and clang-tidy over its own sources"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTEXMONGER_WERROR=ON \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-win && (cd build-win && cpack)
# clang reads the Windows sources as MinGW compiles them: its target, and MinGW's C++ and
# system headers (the compiler's own intrinsics headers are clang's).
mingw_headers=()
while read -r folder; do
    case "$folder" in */include | */include-fixed) ;; *) mingw_headers+=("--extra-arg=-isystem$folder") ;; esac
done < <(x86_64-w64-mingw32-g++-posix -xc++ -E -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/{s/^ //p}')
git ls-files '*_win32.cpp' | xargs -P "$jobs" -n 2 clang-tidy --quiet -p build-win \
    --extra-arg=--target=x86_64-w64-mingw32 "${mingw_headers[@]}" 2>/dev/null

step "Fuzzer build"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEXMONGER_FUZZ=ON -DTEXMONGER_TESTS=OFF -DTEXMONGER_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target cfg_fuzz png_fuzz igb_fuzz

# This build also reserves IGB space the portable way, as where posix_fallocate is missing.
step "Sanitizer build and its tests, with the portable reserve"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEXMONGER_SANITIZE=ON \
    -DTEXMONGER_PORTABLE_RESERVE=ON -DTEXMONGER_TESTS=ON -DTEXMONGER_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Its summary is enough when it passes; when it fails, the whole report is shown.
if ! (cd build-asan && ctest --output-on-failure -j "$jobs" </dev/null >ctest.log 2>&1); then
    cat build-asan/ctest.log
    exit 1
fi
tail -n 4 build-asan/ctest.log

step "Build and every test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTEXMONGER_TESTS=ON -DTEXMONGER_WERROR=ON \
    -DTEXMONGER_WINDOWS_BUILD="$PWD/build-win" -DTEXMONGER_FUZZ_BUILD="$PWD/build-fuzz" >/dev/null
cmake --build build -j "$jobs"
cd build
status=0
ctest --output-on-failure -j "$jobs" </dev/null || status=$?
# A skipped test passes without a word in the summary: name every one, with the ctest
# test it ran in when that is another (such as the run under wine).
skipped=$(awk '/^[0-9]+\/[0-9]+ Test: /{sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0}
    /^\[  SKIPPED \] [A-Za-z][^ ]* \(/{print "  " $4 (test == $4 ? "" : " (in " test ")")}
    /^SKIP /{sub(/^SKIP /, ""); print "  " $0 " (in " test ")"}' \
    Testing/Temporary/LastTest.log 2>/dev/null | sort -u)
if [ -n "$skipped" ]; then
    echo "Skipped here:"
    echo "$skipped"
fi
exit "$status"
