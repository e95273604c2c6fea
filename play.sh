#!/usr/bin/env bash
# Build the game (Release) and run it from the folder that holds data/.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"
ts_install_packages
ts_build "$TS_ROOT/build/release" -DCMAKE_BUILD_TYPE=Release -DTS_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: the game is built, but there is no display to open its window on." >&2
  echo "Run ./play.sh from a desktop session, or under a virtual one:" >&2
  echo "  xvfb-run -s '-screen 0 1280x1024x24' ./play.sh" >&2
  exit 1
fi
cd "$TS_ROOT"
exec "$TS_ROOT/build/release/bin/tessarandel" "$@"
