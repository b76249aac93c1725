#!/bin/sh
# Builds the libFuzzer harnesses (clang, Debian package "clang"; AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, a few at once.
#   sh scripts/fuzz.sh [SECONDS] [PARALLEL] [HARNESS...]   run (default 60 s each, 4 at once, all)
#   sh scripts/fuzz.sh --minimise [HARNESS...]             fold what the runs found into the
#                                                          committed seed corpora, minimised
# New inputs go to build/fuzz/fuzz-work/NAME, crashes, timeouts and out-of-memory inputs to
# build/fuzz/fuzz-findings/NAME-*, logs to build/fuzz/fuzz-logs/NAME.log. A finding is kept as a
# regression by copying it to tests/fuzz/regressions/NAME/, which the test suite replays.
set -eu
cd "$(dirname "$0")/.."
ALL="xml markup artwork imagedata set catalogue rotation rotationlist quiz lab animquiz animindex"
BUILD=build/fuzz
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-6}"

export QT_QPA_PLATFORM=offscreen
export OSMIRA_TEST_CONTENT="$PWD/$BUILD/content"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

dict_of() {
    case "$1" in
        markup) echo tests/fuzz/dict/markup.dict ;;
        artwork) echo tests/fuzz/dict/artwork.dict ;;
        quiz | lab | animquiz) echo tests/fuzz/dict/assess.dict ;;
        animindex) echo tests/fuzz/dict/animindex.dict ;;
        *) echo tests/fuzz/dict/xml.dict ;;
    esac
}

if [ "${1:-}" = "--minimise" ]; then
    shift
    for name in ${*:-$ALL}; do
        fresh="$BUILD/fuzz-merge/$name"
        rm -rf "$fresh" && mkdir -p "$fresh" "$BUILD/fuzz-work/$name"
        "$BUILD/tests/fuzz/fuzz_$name" -merge=1 -use_counters=0 -timeout=25 -rss_limit_mb=4096 \
            -max_len=65536 "$fresh" "tests/fuzz/corpus/$name" "$BUILD/fuzz-work/$name"
        rm -f "tests/fuzz/corpus/$name"/*
        cp "$fresh"/* "tests/fuzz/corpus/$name/"
    done
    exit 0
fi

SECONDS_EACH="${1:-60}"
PARALLEL="${2:-4}"
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
mkdir -p "$BUILD/fuzz-logs" "$BUILD/fuzz-findings"
for name in ${*:-$ALL}; do
    echo "$name $(dict_of "$name")"
done | xargs -P "$PARALLEL" -L 1 sh -c '
    build=$0 seconds=$1 name=$2 dict=$3
    mkdir -p "$build/fuzz-work/$name"
    "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -dict="$dict" \
        -artifact_prefix="$build/fuzz-findings/$name-" \
        "$build/fuzz-work/$name" "tests/fuzz/corpus/$name" > "$build/fuzz-logs/$name.log" 2>&1
    echo "$name: exit $? $(grep -E "^#[0-9]+" "$build/fuzz-logs/$name.log" | tail -1)"
' "$BUILD" "$SECONDS_EACH"
