#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...] [-- targets...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
opts=(); targets=()
while (($#)); do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  opts+=("$1"); shift
done
mkdir -p "$dir"
cmake -S "$root" -B "$dir" -G "Unix Makefiles" "${opts[@]}" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
if ((${#targets[@]})); then
  cmake --build "$dir" -j"$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j"$jobs"
fi
