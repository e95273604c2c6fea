#!/usr/bin/env bash
# Two real games in one game: name labels on every picture agree.
N=2
source "$(dirname "$0")/ingame_labels.sh"
