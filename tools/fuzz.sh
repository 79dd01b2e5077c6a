#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them for a while from their seeds, side by side.
#   tools/fuzz.sh [SECONDS] [LIBFUZZER OPTIONS...]   (60 seconds per target by default)
# A crash, leak, timeout or oversized allocation fails it; the input that caused it is kept
# in the build folder's artifacts/. New inputs go to a scratch folder, never into the repo.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
BUILD=${KELVO_BUILD_DIR:-build}-fuzz

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKELVO_FUZZ=ON -DKELVO_WERROR=ON
cmake --build "$BUILD"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$BUILD/artifacts"

# fuzz TARGET SEEDS... [-- OPTIONS...]: the first folder libFuzzer is given takes the new inputs.
fuzz() {
    local target=$1
    shift
    local seeds=() options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do seeds+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    options=("$@")
    mkdir -p "$scratch/$target"
    echo "Fuzzing $target for $seconds s"
    local log="$BUILD/artifacts/$target.log" status=0
    "$BUILD/tests/fuzz/$target" "$scratch/$target" "${seeds[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$BUILD/artifacts/$target-" "${options[@]}" >"$log" 2>&1 || status=$?
    # The log without libFuzzer's line for every new input; all of it is in $log.
    grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|^[[:space:]]+NEW_FUNC|^"|# Uses:|ecommended dictionary' "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$target failed (exit $status); its log: $log" >&2
        return "$status"
    fi
}

# Side by side, one to a processor: each still runs for its whole time, and their logs come
# one after the other.
fuzz rtf_reader_fuzzer tests/fuzz/corpus/rtf tests/data/rtf -- -dict=tests/fuzz/rtf.dict "$@" \
    >"$scratch/rtf.out" 2>&1 &
rtf=$!
status=0
fuzz plain_text_fuzzer tests/fuzz/corpus/plain tests/data/plain -- "$@" >"$scratch/plain.out" 2>&1 ||
    status=$?
wait "$rtf" || status=$?
cat "$scratch/rtf.out" "$scratch/plain.out"
exit "$status"
