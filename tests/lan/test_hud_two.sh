#!/usr/bin/env bash
# Two real games at level 2: both pictures show the HUD by region.
N=2
LEVELS=2
source "$(dirname "$0")/hud_lan.sh"
