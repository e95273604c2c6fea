#!/usr/bin/env bash
# Runs every fuzz target in DIR for a bounded time in all (TS_FUZZ_SECONDS,
# 60 by default), starting from the seeds in tests/fuzz/corpus/<target>/;
# the level loader also starts from the generated levels in data/map/.
# New inputs go to a scratch folder, so the committed seeds stay as they are.
set -euo pipefail
dir=$(cd "$1" && pwd)  # absolute: a target may change its working directory
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
total=${TS_FUZZ_SECONDS:-60}
targets=("$dir"/fuzz_*)
[ -x "${targets[0]}" ] || { echo "no fuzz targets in $dir"; exit 1; }
each=$(( total / ${#targets[@]} ))
[ "$each" -ge 1 ] || each=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$dir/artifacts"
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$scratch/$name"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  if [ "$name" = fuzz_levelfile ]; then
    if compgen -G "$here/../../data/map/level*.xml" >/dev/null; then
      seeds+=("$here/../../data/map")
    else
      echo "no generated levels in data/map: build the game first for the level seeds"
    fi
  fi
  echo "fuzzing $name for ${each}s"
  # Stdout is closed: the loaders' one-line diagnostics would slow every run.
  # The whole log stays in artifacts/; shown are the final coverage line and
  # the stats, or the end of the report when the target found something.
  log="$dir/artifacts/$name.log"
  if ! "$target" -max_total_time="$each" -rss_limit_mb=2048 -print_final_stats=1 -close_fd_mask=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$scratch/$name" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    exit 1
  fi
  grep -E '^#[0-9]+' "$log" | tail -n 1
  grep '^stat::' "$log"
done
