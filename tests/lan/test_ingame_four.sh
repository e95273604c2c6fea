#!/usr/bin/env bash
# Four real games in one game: name labels on every picture agree.
N=4
source "$(dirname "$0")/ingame_labels.sh"
