#!/usr/bin/env bash
# Runs a fuzzer for a fixed count from a fixed seed, so a failure is never luck, starting
# from its seed corpus and keeping what it finds in a temp folder.
# Usage: run_fuzz.sh FUZZER SEED-FOLDER RUNS [MAX-LENGTH, 4096 unless given]
set -euo pipefail
fuzzer=$(realpath "$1")
seeds=$(realpath "$2")
runs=$3
max_len=${4:-4096}
corpus=$(mktemp -d "${TMPDIR:-/tmp}/texmonger-fuzz.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
cd "$corpus"
mkdir found
status=0
"$fuzzer" -seed=1 -runs="$runs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 found "$seeds" >fuzz.log 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 fuzz.log  # the report and the input that caused it
    exit "$status"
fi
grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' fuzz.log
