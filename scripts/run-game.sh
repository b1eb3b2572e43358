#!/usr/bin/env bash
# Sets up, builds and runs the game on the simulated device: in a window when a
# display is there (DISPLAY or WAYLAND_DISPLAY set), else headless (the built-in
# tour). --window or --headless forces either. Other arguments are passed to the
# game (see `scripts/run-game.sh --help`).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
echo "Building the game in build/ (the first build takes a few minutes) ..." >&2
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- game >&2
cd "$root"
view=()
if [[ " $* " != *" --window "* && " $* " != *" --headless "* && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  view=(--window)
fi
exec "$root/build/game/game" "${view[@]}" "$@"
