# Shared by the benchmark scripts (sourced, not run): the median of numbers, and the paired
# timing of the tool against a peer, `rounds` pairs of them.

# median of the numbers on standard input
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired NAME TARGET -- TOOL-COMMAND -- PEER-COMMAND
# Files named in $fresh are removed before each timed command, so both write new files;
# $before, when set, is run (untimed) before each timed command too.
fresh=""
before=""
paired() {
    local name=$1 target=$2
    shift 2
    local tool_cmd=() peer_cmd=()
    shift  # --
    while [ "$1" != "--" ]; do tool_cmd+=("$1"); shift; done
    shift
    peer_cmd=("$@")
    local ratios=() tool_times=() peer_times=() r t0 t1 t2 t3
    for ((r = 0; r < rounds; r++)); do
        [ -z "$fresh" ] || rm -f $fresh
        [ -z "$before" ] || eval "$before"
        t0=${EPOCHREALTIME/./}  # microseconds, read without starting a subshell
        "${tool_cmd[@]}" >/dev/null
        t1=${EPOCHREALTIME/./}
        [ -z "$fresh" ] || rm -f $fresh
        [ -z "$before" ] || eval "$before"
        t2=${EPOCHREALTIME/./}
        "${peer_cmd[@]}" >/dev/null 2>&1
        t3=${EPOCHREALTIME/./}
        tool_times+=($((t1 - t0)))
        peer_times+=($((t3 - t2)))
        ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t3 - t2)) 'BEGIN { printf "%.4f", a / b }')")
    done
    local ratio tool_ms peer_ms verdict
    ratio=$(printf '%s\n' "${ratios[@]}" | median)
    tool_ms=$(printf '%s\n' "${tool_times[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
    peer_ms=$(printf '%s\n' "${peer_times[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
    if [ "$target" = "-" ]; then
        verdict="(no target: for information)"
    else
        verdict="(target <= $target) $(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "ok" : "OVER" }')"
    fi
    printf '%-44s tool %8s ms  peer %8s ms  ratio %6.3f  %s\n' \
        "$name" "$tool_ms" "$peer_ms" "$ratio" "$verdict"
}
