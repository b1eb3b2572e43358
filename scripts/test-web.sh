#!/usr/bin/env bash
# The browser pass: builds the game's page and the engine's and renderer's test
# programs as pages (scripts/build-web.sh --tests), then runs web/tests/ in headless
# Chromium through puppeteer-core (from npm, into web/node_modules).
#   bash scripts/test-web.sh [node --test options]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh --tests
command -v npm > /dev/null || { echo "== installing npm"; ${SUDO:-$([[ $(id -u) -eq 0 ]] || echo sudo)} \
  apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends npm; }
(cd web && npm ci --no-audit --no-fund --loglevel=error)
echo "== the pages in headless Chromium"
node --test --test-concurrency=1 "$@" web/tests/
