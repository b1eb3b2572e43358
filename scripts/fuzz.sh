#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each for SECONDS,
# several at once where cores allow: scripts/fuzz.sh SECONDS [TARGET...]
#
# Each target starts from its seed corpus tests/fuzz/<target>/ and keeps the inputs
# it finds in <build>/corpus/<target>/. An input that crashes a target is written
# to tests/fuzz/<target>/crash-<hash>, where it stays as a regression case (the
# normal test suite replays every file there). Prints, per target, the inputs run,
# the seconds taken and what was found; exit status 1 when anything was found.
#   FUZZ_BUILD  the build tree (default build-fuzz). A tree configured with
#               BUILD_FUZZERS=ON (scripts/test.sh's sanitizer tree is one) is reused
#               as it is; any other is configured for fuzzing first.
#   FUZZ_JOBS   targets run at once (default: the number of cores)
#   FUZZ_RUNS   stop a target after this many inputs, or at SECONDS if that is first
#   FUZZ_FORK   processes per target (libFuzzer -fork; default 1, one process)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}"
shift
build="${FUZZ_BUILD:-$root/build-fuzz}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
bash "$root/scripts/setup.sh"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$root"/fuzz/*.cpp; do
    name="${src##*/}"; name="${name%.cpp}"
    [ "$name" = ReplayMain ] || targets+=("$name")
  done
fi
configure=()
if ! grep -q '^BUILD_FUZZERS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  # Only the fuzz targets and what they link are built: no tests, game or benchmarks.
  configure=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only"
             -DBUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF -DCMAKE_UNITY_BUILD=ON)
fi
bash "$root/scripts/build.sh" "$build" "${configure[@]}" -- "${targets[@]/#/fuzz_}" > "$build.log" 2>&1 \
  || { tail -50 "$build.log"; exit 1; }

jobs="${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
logs="$build/logs"
mkdir -p "$logs"

run_one() {
  local t="$1" corpus="$build/corpus/$1" start=$SECONDS
  local limits=(-max_total_time="$seconds")
  [ -n "${FUZZ_RUNS:-}" ] && limits+=(-runs="$FUZZ_RUNS")
  [ "${FUZZ_FORK:-1}" -gt 1 ] && limits+=(-fork="$FUZZ_FORK")
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" "${limits[@]}" -print_final_stats=1 -rss_limit_mb=2048 \
    -max_len=65536 -timeout=20 -artifact_prefix="$root/tests/fuzz/$t/" \
    "$corpus" "$root/tests/fuzz/$t" > "$logs/$t.log" 2>&1 || true
  echo "seconds: $((SECONDS - start))" >> "$logs/$t.log"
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
printf '%-16s %14s %8s  %s\n' target inputs seconds found
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  # One process prints its total at the end; a fork run prints running totals.
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$log" | tr -d '#' | tail -1 || true)
  took=$(grep -o '^seconds: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  found=$(grep -E '^==[0-9]+==ERROR|^SUMMARY: |runtime error:|Test unit written to' "$log" | head -3 | tr '\n' ' ' || true)
  if [ -n "$found" ]; then status=1; else found="nothing"; fi
  printf '%-16s %14s %8s  %s\n' "$t" "${runs:-?}" "${took:-?}" "$found"
done
exit $status
