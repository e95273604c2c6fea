#!/usr/bin/env bash
# Two real games at level 2: both pictures show the HUD by region. Then the
# tutorial (level 1): its HUD, its menu pages and its locked skills.
N=2
LEVELS=2
TUTORIAL=1
source "$(dirname "$0")/hud_lan.sh"
