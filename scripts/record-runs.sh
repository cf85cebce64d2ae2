#!/usr/bin/env bash
# Writes the recorded runs of tests/fixtures/recorded_runs/ anew from the default build: run it
# only after a change that is meant to alter what a run does, and name the runs in the commit.
# The suite replays each (ExecutablesTest.RecordedRunsReplayToTheirRecords).
set -euo pipefail
cd "$(dirname "$0")/.."
sim=build/default/tolvane-sim
out=tests/fixtures/recorded_runs
mkdir -p "$out"
record() {
  local name=$1
  shift
  "$sim" "$@" --record "$out/$name.json" > /dev/null
  echo "$out/$name.json: $(wc -c < "$out/$name.json") bytes"
}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
record S01-whole --chapter S01 --seed 7
record S73-boss-wave --chapter S73 --seed 7 --wave last --ticks 1800
record S109-boss-wave --chapter S109 --seed 7 --wave last --ticks 1800
record S20-quiet-reroll --chapter S20 --seed 2 --ticks 1800 --quiet --reroll
