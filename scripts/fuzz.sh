#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer + UBSan) and runs each
# for a bounded time, all at once, from seed corpora made of the packaged files:
#   save           the save's load-and-write path     seeds fuzz/seeds/save/
#   language_pack  the language packs                  seeds content/locales/*.json
#   game_data      the game-data and pose tables       seeds content/data/*.json and the tests'
#                                                      small data, each behind its file's byte
#   story_catalog  the story catalogue and its packs   seeds content/data/story_catalog.json and
#                                                      locales/story_en.json, behind their byte
#   pose_drawing   the pose tables drawn               seeds content/data/*_poses.json, each
#                                                      behind its table's byte
#   home_model     the home hulls' meshes and the      seeds content/assets/ui/home_hulls/*.mesh
#                  medals' glTF scenes                 and content/assets/incentives/medals/*.glb
#   flight         a short flight on the main data     seeds the tests' small data/flight.json
#                  file                                tables
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]      (30 seconds and every target by default)
#
# The corpora and any crash input are kept under build/fuzz/runs/<target>/; a run that finds a
# crash, a leak or a broken check fails, names the input and shows how to replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(save language_pack game_data story_catalog pose_drawing home_model flight)
fi
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

# The order of the data files is the one fuzz/game_data.cpp gives their first byte (and of the
# pose tables the one of fuzz/pose_drawing.cpp).
data_files=(flight.json enemy_reinforcements.json enemy_expansion.json enemy_exhaust_ports.json
  boss_fleet.json boss_transformations.json visual_fallbacks.json hull_poses.json
  enemy_expansion_poses.json)
pose_tables=(hull_poses.json enemy_expansion_poses.json weapon_poses.json effect_poses.json)

# The input behind one byte of value $1.
behind_byte() { printf "\\$(printf %03o "$1")"; }

seed() {
  local target=$1 corpus=$2
  case "$target" in
    save) cp fuzz/seeds/save/* "$corpus/" ;;
    language_pack) cp content/locales/*.json "$corpus/" ;;
    game_data)
      local slot name folder
      for slot in "${!data_files[@]}"; do
        name=${data_files[$slot]}
        for folder in content/data tests/fixtures/flight_data/data; do
          [ -f "$folder/$name" ] || continue
          { printf "\\$(printf %03o "$slot")"; cat "$folder/$name"; } > "$corpus/${folder//\//_}-$name"
        done
      done
      ;;
    story_catalog)
      { behind_byte 0; cat content/data/story_catalog.json; } > "$corpus/story_catalog.json"
      { behind_byte 1; cat content/locales/story_en.json; } > "$corpus/story_en.json"
      ;;
    pose_drawing)
      local slot
      for slot in "${!pose_tables[@]}"; do
        { behind_byte "$slot"; cat "content/data/${pose_tables[$slot]}"; } > "$corpus/${pose_tables[$slot]}"
      done
      ;;
    home_model) cp content/assets/ui/home_hulls/*.mesh content/assets/incentives/medals/*.glb "$corpus/" ;;
    flight)
      local table
      for table in tests/fixtures/*/data/flight.json; do
        cp "$table" "$corpus/$(basename "$(dirname "$(dirname "$table")")").json"
      done
      ;;
    *) echo "unknown fuzz target: $target" >&2; return 1 ;;
  esac
}

pids=()
for target in "${targets[@]}"; do
  run=build/fuzz/runs/$target
  rm -rf "$run"
  mkdir -p "$run/corpus"
  seed "$target" "$run/corpus"
  # Inputs may grow to the largest seed (libFuzzer would otherwise cut the packaged tables short).
  largest=$(find "$run/corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  echo "== fuzz $target for ${seconds}s"
  build/fuzz/fuzz_"$target" -max_total_time="$seconds" -max_len="$(( largest > 4096 ? largest : 4096 ))" \
    -timeout=20 -print_final_stats=1 -artifact_prefix="$run/" "$run/corpus" > "$run/log.txt" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  run=build/fuzz/runs/$target
  if wait "${pids[$i]}"; then
    echo "$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$run/log.txt" | grep -o '[0-9]*$') runs, clean"
  else
    failed=1
    echo "$target FAILED; the log is $run/log.txt:" >&2
    tail -n 40 "$run/log.txt" >&2
    for input in "$run"/crash-* "$run"/leak-* "$run"/timeout-* "$run"/oom-*; do
      [ -e "$input" ] && echo "replay with: build/fuzz/fuzz_$target $input" >&2
    done
  fi
done
exit $failed
