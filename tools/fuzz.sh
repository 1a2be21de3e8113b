#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan + UBSan) into
# build-fuzz/ and runs each for a given time on a scratch copy of its corpus.
#
#   tools/fuzz.sh [seconds per target] [target name ...]
#
# Targets are the tests/fuzz/fuzz_<name>.cpp files (default: all of them).
# New inputs land in build-fuzz/corpus/<name>; crashes, leaks and timeouts in
# build-fuzz/artifacts/<name>. Copy an input worth keeping into
# tests/fuzz/corpus/<name>/ and it is replayed by every ./test.sh run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/common.sh

seconds=${1:-60}
shift || true
jobs=${ZV_FUZZ_JOBS:-2}

if ! command -v clang++ >/dev/null 2>&1; then
  zv_log "clang++ not found: apt-get install clang"
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_FUZZ=ON
cmake --build build-fuzz -j "$(zv_jobs)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    names+=("${name#fuzz_}")
  done
fi

status=0
for name in "${names[@]}"; do
  corpus=build-fuzz/corpus/$name
  artifacts=build-fuzz/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  if [ -d "tests/fuzz/corpus/$name" ]; then
    cp -n tests/fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  fi
  dict=()
  if [ -f "tests/fuzz/$name.dict" ]; then
    dict=(-dict="tests/fuzz/$name.dict")
  fi
  zv_log "fuzzing $name for $seconds s on $jobs workers"
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "build-fuzz/fuzz/fuzz_$name" "$corpus" "${dict[@]}" \
      -max_total_time="$seconds" -fork="$jobs" -rss_limit_mb=2048 -timeout=20 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"build-fuzz/fuzz-$name.log" 2>&1 || status=1
  tail -n 20 "build-fuzz/fuzz-$name.log" | grep -E 'stat::|Done|ERROR|SUMMARY|cov:' | tail -n 8 || true
done
exit "$status"
