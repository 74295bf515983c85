#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# scripts/deps.sh fuzz: also clang with libFuzzer's runtime, for scripts/fuzz.sh.
# scripts/deps.sh tidy: also clang-tidy, for scripts/tidy.sh.
set -euo pipefail
pkgs=(cmake g++ make pkg-config qt6-base-dev libgl-dev libicu-dev libgtest-dev libgmock-dev
      libbenchmark-dev libsqlite3-dev nlohmann-json3-dev libxxhash-dev clang-format dbus dbus-x11 xvfb xauth
      xdotool x11-utils util-linux locales nodejs chromium dpkg-dev file gzip python3 lintian qt6-translations-l10n)
# The user's own git runs the sync of program folders (and its tests).
pkgs+=(git)
if [ "${1:-}" = fuzz ]; then
  pkgs+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = tidy ]; then
  pkgs+=(clang-tidy)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
