#!/usr/bin/env bash
# Installs whatever the tests need that is missing, then builds and runs every test:
# - a sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer) of the whole suite,
#   which also reserves IGB space as a system without posix_fallocate does;
# - the format check of every source, and clang-tidy;
# - the Windows cross-build, tested under wine, and its ZIP package;
# - the Texmonger.cfg fuzzer (clang), for a fixed count from a fixed seed;
# - the normal build with every test, whose ctest summary ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_needed.sh cmake make g++ libgtest-dev imagemagick libnvtt-bin python3-pil \
    clang libclang-rt-14-dev clang-format clang-tidy g++-mingw-w64-x86-64-posix wine wine64 gimp

jobs=$(nproc)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs  # so the README's build commands run in parallel
started=$SECONDS
step() { echo "== $1 (at $((SECONDS - started)) s)"; }

step "Format and tidy checks"
clang-format --dry-run -Werror $(git ls-files '*.cpp' '*.h')
# clang-tidy reads the Linux build's compile commands, so the Windows-only sources are left out.
cmake -S . -B build-tidy -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DTEXMONGER_TESTS=ON >/dev/null
git ls-files '*.cpp' | grep -v -e '_win32\.cpp$' -e '^tests/wine/' |
    xargs -P "$jobs" -n 4 clang-tidy --quiet -p build-tidy 2>/dev/null

step "Windows cross-build, as the README gives it"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTEXMONGER_WERROR=ON >/dev/null
cmake --build build-win && (cd build-win && cpack)

step "Fuzzer build"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTEXMONGER_FUZZ=ON -DTEXMONGER_TESTS=OFF -DTEXMONGER_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs" --target cfg_fuzz

# This build also reserves IGB space the portable way, as where posix_fallocate is missing.
step "Sanitizer build and its tests, with the portable reserve"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEXMONGER_SANITIZE=ON \
    -DTEXMONGER_PORTABLE_RESERVE=ON -DTEXMONGER_TESTS=ON -DTEXMONGER_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ctest --output-on-failure -j "$jobs" </dev/null | tail -n 4)

step "Build and every test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTEXMONGER_TESTS=ON -DTEXMONGER_WERROR=ON \
    -DTEXMONGER_WINDOWS_BUILD="$PWD/build-win" -DTEXMONGER_FUZZER="$PWD/build-fuzz/cfg_fuzz" >/dev/null
cmake --build build -j "$jobs"
cd build
ctest --output-on-failure -j "$jobs" </dev/null
