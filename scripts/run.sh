#!/usr/bin/env bash
# Installs what is missing, builds, starts the laser simulator and the panel connected to it
# through TRELMO_COM1. Without a display the panel runs on Xvfb and a screenshot is written.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default
echo "run: nothing to start yet"
