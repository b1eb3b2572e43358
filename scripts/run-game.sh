#!/usr/bin/env bash
# Sets up, builds and runs the game headless on the simulated device.
# Arguments are passed to the game (see `scripts/run-game.sh --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
echo "Building the game in build/ (the first build takes a few minutes) ..." >&2
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- game >&2
cd "$root"
exec "$root/build/game/game" "$@"
