#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs the whole CTest suite.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# A compiler cache makes a rebuild after a small change take seconds; the build does not need it.
if command -v ccache >/dev/null; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
cmake --preset debug
cmake --build --preset debug
ctest --preset debug "$@"
