#!/usr/bin/env bash
# Installs what is missing, builds, and opens the window. Without a display it says
# how to open one and writes the page with -start instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exe="${MIREL_BUILD_DIR:-build}/mirel"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "No display found. To open the window run it under X, e.g.: xvfb-run -a $exe"
echo "Writing the page with '$exe -start' instead."
"$exe" -start
echo "Page written to the path that [Main] File of $(dirname "$exe")/mirel.ini names (by default ~/links.htm)."
