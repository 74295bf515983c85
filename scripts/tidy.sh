#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every file of src/, tests/ and bench/ in the build's
# compile database, $MIREL_JOBS at a time; fails when it warns. Needs a configured
# build (scripts/build.sh): the generated headers come from it.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${MIREL_BUILD_DIR:-build}
[ -f "$dir/compile_commands.json" ] || { echo "tidy: no $dir/compile_commands.json; run scripts/build.sh first" >&2; exit 1; }
tidy=$(command -v run-clang-tidy || command -v run-clang-tidy-14) ||
  { echo "tidy: run-clang-tidy is missing (scripts/deps.sh tidy installs it)" >&2; exit 1; }
root=$PWD
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$tidy" -p "$dir" -j "${MIREL_JOBS:-$(nproc)}" -quiet -header-filter="^$root/(src|tests|bench)/" \
  "^$root/(src|tests|bench)/" >"$out" 2>&1 || true
# One line per warning, each once (a header's warning comes from every file that includes it).
warnings=$(sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -E "^$root/.*: (warning|error):" | sort -u || true)
if [ -n "$warnings" ]; then
  echo "$warnings"
  echo "tidy: $(wc -l <<<"$warnings") warning(s)" >&2
  exit 1
fi
echo "tidy: no warnings"
