#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer: scripts/fuzz.sh TARGET SECONDS
# Builds it with clang (AddressSanitizer, UBSan) in build-fuzz/ (or $MIREL_FUZZ_BUILD_DIR),
# fuzzes from a working copy of tests/fuzz/corpus/TARGET/ and writes any crash into
# that folder, where it stays as a regression case once the fault is fixed.
# Targets: the mirel_fuzz_target() calls in tests/fuzz/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1 seconds=$2
seeds=tests/fuzz/corpus/$target
if [ ! -d "$seeds" ]; then
  echo "no fuzz target $target (no folder $seeds)" >&2
  exit 2
fi

bash scripts/deps.sh
# clang with libFuzzer's runtime (compiler-rt).
need=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

dir=${MIREL_FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$dir"
# Two targets fuzzed at once share the build folder: one build at a time.
(
  flock 9
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMIREL_FUZZ=ON -DMIREL_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target "fuzz_$target"
) 9>"$dir/.build-lock"

work=$dir/corpus/$target
mkdir -p "$work"
log=$dir/fuzz-$target.log
set +e
"$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$seeds/" -timeout=20 -rss_limit_mb=2048 "$work" "$seeds" 2>&1 | tee "$log" | grep -v -E '^#[0-9]+.*(NEW|REDUCE|pulse)'
status=${PIPESTATUS[0]}
set -e
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
if [ -n "$runs" ] && [ -n "$secs" ] && [ "$secs" -gt 0 ]; then
  echo "fuzz_$target: $runs runs in $secs s, $((runs / secs)) runs/s, exit status $status"
fi
exit "$status"
