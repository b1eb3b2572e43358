#!/usr/bin/env bash
# Builds the game's page if needed and serves build-web/ on 127.0.0.1 (PORT, default
# 8080), printing the address. Open it in a browser; on a phone, serve it where the
# phone can reach it and add it to the home screen.
#   bash scripts/run-web.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build-web/index.html && -f build-web/index.wasm ]] || bash scripts/build-web.sh
exec /usr/bin/python3 web/serve.py build-web "${1:-8080}"
