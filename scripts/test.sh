#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: the normal build,
# then the same suite under AddressSanitizer + UBSan, both with warnings as errors; then checks
# the formatting and the slower art generators, and runs each fuzz target for a short while
# (scripts/fuzz.sh). Needs no display or sound card.
#
# Each stage prints its wall time, each suite its ten slowest tests, and the run ends with the
# table of stage times and the size of the build trees.
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
stages=()
run_start=$SECONDS

# stage NAME COMMAND...: runs the command and keeps its wall time for the closing table.
stage() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  local took=$(( SECONDS - start ))
  stages+=("$(printf '%-28s %5d s' "$name" "$took")")
  echo "== $name: ${took} s"
  return $status
}

# suite PRESET: runs the preset's tests and lists the ten slowest.
suite() {
  local preset=$1 log
  log="build/$preset/ctest-times.log"
  local status=0
  ctest --preset "$preset" -j "$jobs" | tee "$log" || status=$?
  echo "-- the ten slowest tests of $preset:"
  grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" |
    sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | head -n 10 |
    awk '{ printf "   %8.2f s  %s\n", $1, $2 }'
  return $status
}

stage "install" scripts/install-deps.sh
stage "format check" scripts/format.sh --check
for preset in default asan; do
  stage "$preset configure" cmake --preset "$preset" -DTOLVANE_WERROR=ON >/dev/null
  stage "$preset build" cmake --build --preset "$preset" -j "$jobs"
  stage "$preset tests" suite "$preset"
done
# The two slow art checks side by side, outside the timed suites.
art_checks() {
  local status=0
  build/default/tool_hull_art --check > build/default/hull-art-check.log 2>&1 &
  local hull=$!
  python3 tools/desert_art.py --check || status=1
  wait "$hull" || { status=1; echo "the hull atlases differ from their export:"; tail -n 20 build/default/hull-art-check.log; }
  return $status
}
stage "art checks (hull atlases, desert map)" art_checks
stage "fuzz (${TOLVANE_FUZZ_SECONDS:-30}s each)" scripts/fuzz.sh "${TOLVANE_FUZZ_SECONDS:-30}"

echo "== stage times ($(nproc) cores, $jobs jobs)"
printf '   %s\n' "${stages[@]}"
echo "   whole run                    $(( SECONDS - run_start )) s"
echo "== build trees"
du -sh build/* 2>/dev/null | sed 's/^/   /'
