#!/usr/bin/env bash
# Runs every fuzz target in DIR for a bounded time in all (TS_FUZZ_SECONDS,
# 60 by default), starting from the seeds in tests/fuzz/corpus/<target>/.
# New inputs go to a scratch folder, so the committed seeds stay as they are.
set -euo pipefail
dir=$1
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
  echo "fuzzing $name for ${each}s"
  "$target" -max_total_time="$each" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$scratch/$name" "${seeds[@]}" 2>&1 | tail -n 15
done
