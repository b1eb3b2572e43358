#!/usr/bin/env bash
# Draws the weapon repository's card pictures from the weapons' models in
# assets/scenes/weapons.json, with the game's renderer on a headless GL context, into
# assets/Sprites/Weapons/ and assets/Sprites/Attachments/. The same models give the
# same files; run it again after changing a model and commit the pictures.
#
#   bash scripts/make-weapon-pictures.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
cmake -S "$root" -B "$dir" > /dev/null
cmake --build "$dir" -j4 --target weapon_pictures
"$dir/game/weapon_pictures" "$root/assets"
