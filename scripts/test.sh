#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: the normal build,
# then the same suite under AddressSanitizer + UBSan, both with warnings as errors; then runs each
# fuzz target for a short while (scripts/fuzz.sh). Needs no display or sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" -DTOLVANE_WERROR=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz (${TOLVANE_FUZZ_SECONDS:-30}s each)"
scripts/fuzz.sh "${TOLVANE_FUZZ_SECONDS:-30}"
