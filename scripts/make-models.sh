#!/usr/bin/env bash
# Remakes the game's art from assets-src/: the textures and sprites (Python with
# Pillow), then every model (Blender, headless) into assets/models/, then the
# pictures rendered from the models (the loading screen's backdrop). The results are
# committed, so neither the game nor the tests need Blender; run this after changing
# a script under assets-src/. Installs Blender and Pillow when missing.
#
#   bash scripts/make-models.sh            # everything
#   bash scripts/make-models.sh characters # one family (a script name under assets-src/)
#   bash scripts/make-models.sh pictures   # only the pictures made from the models
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v blender >/dev/null || need+=(blender)
/usr/bin/python3 -c "import PIL" 2>/dev/null || need+=(python3-pil)
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${need[@]}"
fi

families=(characters buildings nature aircraft props vehicles weapons)
draw_pictures=1
if (($#)); then
  families=(); draw_pictures=0
  for f in "$@"; do if [ "$f" = pictures ]; then draw_pictures=1; else families+=("$f"); fi; done
fi

start=$(date +%s)
/usr/bin/python3 assets-src/textures.py assets
mkdir -p assets/models
pids=()
for f in "${families[@]}"; do
  [ -f "assets-src/$f.py" ] || { echo "no such model family: assets-src/$f.py" >&2; exit 2; }
  log=$(mktemp)
  # Blender exits 0 even when the script raises: the log is checked for a traceback
  ( blender -b --factory-startup --python-exit-code 1 --python "assets-src/$f.py" -- assets/models \
      >"$log" 2>&1 || { echo "assets-src/$f.py failed:" >&2; cat "$log" >&2; exit 1; }
    grep -h '^wrote ' "$log" | sed "s|^wrote $PWD/||; s|^wrote |  |"
    rm -f "$log" ) &
  pids+=($!)
  # at most 4 Blenders at once
  if ((${#pids[@]} >= 4)); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
((status == 0)) || exit 1
# Pictures rendered from the made models (Cycles on the CPU, about 15 s): after the
# models, and only when every family was remade or "pictures" is asked for.
if ((draw_pictures)); then
  log=$(mktemp)
  blender -b --factory-startup --python-exit-code 1 --python assets-src/loading_art.py -- assets/models \
    >"$log" 2>&1 || { echo "assets-src/loading_art.py failed:" >&2; cat "$log" >&2; exit 1; }
  grep -h '^wrote ' "$log" | sed "s|^wrote $PWD/||; s|^wrote |  |; s|^|  |"
  rm -f "$log"
fi
echo "made $(ls assets/models/*.glb | wc -l) models in $(( $(date +%s) - start )) s;" \
     "assets/ is $(du -sh assets | cut -f1)"
