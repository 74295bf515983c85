#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package in build/
# (mirel_<version>_<arch>.deb), whose dependencies come from dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
dir=${MIREL_BUILD_DIR:-build}
(cd "$dir" && cpack -G DEB)
echo "Install it with: apt install ./$dir/$(cd "$dir" && ls -t mirel_*.deb | head -1)"
