#!/usr/bin/env bash
# Build the game (Release) and run it from the folder that holds data/.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
ts_install_packages
ts_build "$TS_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DTS_TESTS=OFF
cd "$TS_ROOT"
exec "$TS_ROOT/build/release/bin/tessarandel" "$@"
