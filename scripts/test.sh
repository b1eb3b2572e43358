#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite twice: a normal build (g++), and one
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang). The sanitizer tree
# also holds the fuzz targets, so that a fuzz pass after it (.ci/run) compiles
# nothing again; it builds no benchmarks. It is optimised (-O1): unoptimised, its
# whole-game tests under the sanitizers take longer than the compiling saves. Its
# targets are compiled a few files at a time as one unit (CMake's UNITY_BUILD), which
# takes a third of the time; the normal build compiles each file of the game on its
# own, so that a file that does not build alone is still caught.
#   TEST_LINE_TABLES=1  the normal build keeps only line tables as debug information,
#                       for a tree that is thrown away after one run (CI): compiling
#                       and linking take less, and a backtrace still names the lines
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)

normal=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${TEST_LINE_TABLES:-0}" = 1 ]; then normal+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"); fi

echo "== build (RelWithDebInfo)"
bash "$root/scripts/build.sh" "$root/build" "${normal[@]}"
echo "== tests"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only" -DSANITIZE=ON -DBUILD_FUZZERS=ON -DBUILD_BENCHMARKS=OFF \
  -DCMAKE_UNITY_BUILD=ON
echo "== tests under the sanitizers"
# intercept_tls_get_addr=0: LeakSanitizer (clang 14) misreads the dynamic thread-local
# blocks of the GL driver, which it loads itself, on this glibc, and its tracer dies
# at exit ("Tracer caught signal 11", "DTLS ... at 0x...de1"). Where it happens
# depends on the process's memory layout: a renderer test failed every time in a
# fresh clone on two cores. Without the interception those blocks are not scanned.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs"
