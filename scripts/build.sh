#!/usr/bin/env bash
# Configures and builds into build/ (or $MIREL_BUILD_DIR), with $MIREL_JOBS jobs (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${MIREL_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# MIREL_WERROR=ON (as CI sets it) turns compiler warnings into errors.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIREL_WERROR="${MIREL_WERROR:-OFF}" \
  "${launcher[@]}" >/dev/null
cmake --build "$dir" -j"${MIREL_JOBS:-$(nproc)}"
