#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each for SECONDS,
# several at once where cores allow: scripts/fuzz.sh SECONDS [TARGET...]
#
# Each target starts from its seed corpus tests/fuzz/<target>/ and keeps the inputs
# it finds in build-fuzz/corpus/<target>/. An input that crashes a target is written
# to tests/fuzz/<target>/crash-<hash>, where it stays as a regression case (the
# normal test suite replays every file there). Prints, per target, the inputs run
# and what was found; exit status 1 when anything was found.
#   FUZZ_JOBS   targets run at once (default: the number of cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
build="$root/build-fuzz"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE= \
  "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
  -DBUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF > "$build.log" 2>&1 \
  || { tail -50 "$build.log"; exit 1; }

targets=("$@")
if ((${#targets[@]} == 0)); then
  for exe in "$build"/fuzz/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi
jobs="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
logs="$build/logs"
mkdir -p "$logs"

run_one() {
  local t="$1" corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    -max_len=65536 -timeout=20 -artifact_prefix="$root/tests/fuzz/$t/" \
    "$corpus" "$root/tests/fuzz/$t" > "$logs/$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if ((running >= jobs)); then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-16s %14s  %s\n' target inputs found
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  found=$(grep -E '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|Test unit written to' "$log" | head -3 | tr '\n' ' ' || true)
  if [ -n "$found" ]; then status=1; else found="nothing"; fi
  printf '%-16s %14s  %s\n' "$t" "${runs:-?}" "$found"
done
exit $status
