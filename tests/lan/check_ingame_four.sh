#!/usr/bin/env bash
# Four real games in one game: name labels on every picture agree.
# Run by hand, as root, against a Release game (four sanitizer builds under one
# software-rendered display outlast the test time-out):
#   TS_GAME=build/release/bin/tessarandel bash tests/lan/check_ingame_four.sh
N=4
source "$(dirname "$0")/ingame_labels.sh"
