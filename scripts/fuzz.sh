#!/usr/bin/env bash
# Runs one fuzz target under libFuzzer: scripts/fuzz.sh TARGET SECONDS
# Builds it with clang (AddressSanitizer, UBSan) in build-fuzz/ (or $MIREL_FUZZ_BUILD_DIR),
# fuzzes from a working copy of tests/fuzz/corpus/TARGET/ and writes any crash into
# that folder, where it stays as a regression case once the fault is fixed.
# scripts/fuzz.sh -replay builds every target the same way and runs each file of
# every corpus once (CI); it fails when any of them fails.
# Targets: the mirel_fuzz_target() calls in tests/fuzz/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "usage: scripts/fuzz.sh TARGET SECONDS | scripts/fuzz.sh -replay" >&2
  exit 2
}
all=$(sed -n 's/^mirel_fuzz_target(\([a-z0-9_]*\).*/\1/p' tests/fuzz/CMakeLists.txt)
if [ "${1:-}" = -replay ]; then
  [ $# -eq 1 ] || usage
  targets=$all
else
  [ $# -eq 2 ] || usage
  targets=$1 seconds=$2
  if ! grep -qx "$1" <<<"$all"; then
    echo "no fuzz target $1 (targets: $(paste -sd ' ' <<<"$all"))" >&2
    exit 2
  fi
fi
for t in $targets; do
  if [ -z "$(ls -A "tests/fuzz/corpus/$t" 2>/dev/null)" ]; then
    echo "fuzz target $t has no seeds in tests/fuzz/corpus/$t/" >&2
    exit 2
  fi
done

# clang with libFuzzer's runtime (compiler-rt).
bash scripts/deps.sh fuzz

dir=${MIREL_FUZZ_BUILD_DIR:-build-fuzz}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p "$dir"
bins=()
for t in $targets; do bins+=("fuzz_$t"); done
# Two targets fuzzed at once share the build folder: one build at a time.
(
  flock 9
  # MIREL_WERROR=ON (as CI sets it) turns clang's warnings into errors too.
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DMIREL_FUZZ=ON -DMIREL_BUILD_BENCH=OFF -DMIREL_WERROR="${MIREL_WERROR:-OFF}" \
    "${launcher[@]}" >/dev/null
  cmake --build "$dir" -j"${MIREL_JOBS:-$(nproc)}" --target "${bins[@]}"
) 9>"$dir/.build-lock"

if [ "${1:-}" = -replay ]; then
  failed=()
  for t in $targets; do
    log=$dir/replay-$t.log
    # Each file once, as libFuzzer reproduces a crash; a leak or a sanitizer report fails it.
    if find "tests/fuzz/corpus/$t" -type f -print0 | sort -z |
      xargs -0 "$dir/tests/fuzz/fuzz_$t" >"$log" 2>&1; then
      echo "fuzz_$t: $(grep -c '^Executed ' "$log") inputs replayed"
    else
      grep -v -E '^(Running|Executed) ' "$log" | tail -n 40 >&2
      echo "fuzz_$t: FAILED (whole output in $log)" >&2
      failed+=("$t")
    fi
  done
  [ ${#failed[@]} -eq 0 ] || { echo "fuzz replay failed: ${failed[*]}" >&2; exit 1; }
  exit 0
fi

target=$targets seeds=tests/fuzz/corpus/$targets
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
