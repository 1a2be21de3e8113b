#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it from the
# repository root (it reads data/ relative to the working directory).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/common.sh

zv_ensure_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(zv_jobs)" --target zarvivortane
if [ -z "${DISPLAY:-}" ]; then
  zv_log "no DISPLAY: start the game inside an X session (or: xvfb-run -a ./build/zarvivortane)"
  exit 1
fi
exec ./build/zarvivortane
