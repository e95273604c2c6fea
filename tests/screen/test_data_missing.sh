#!/usr/bin/env bash
# Started from the wrong folder, or with data that cannot draw the game, the
# game says in a box (and on stderr) which file it missed and where it
# looked, and ends with 2 once the box is closed, instead of running on as
# a black window.
set -uo pipefail

GAME=$(realpath -m "${TS_BIN_DIR:-build/bin}/tessarandel")
XCLOSE=$(realpath -m "${TS_BIN_DIR:-build/bin}/xclose")
for tool in Xvfb xwininfo; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$GAME" ] && [ -x "$XCLOSE" ] || { echo "SKIP: $GAME or $XCLOSE is not built"; exit 77; }
[ -s data/textures/textures.txt ] || { echo "SKIP: run from the folder that holds data/"; exit 77; }

source "$(dirname "$0")/lib.sh"
screen_setup data

# start FOLDER TITLE TEXT...: the game started in FOLDER shows a box titled
# TITLE, says each TEXT on stderr, and ends with 2 after the box is closed.
start() {
  local folder=$1 title=$2
  shift 2
  (cd "$folder" && exec "${run[@]}" "$GAME") >"$work/game.log" 2>"$work/game.err" &
  game_pid=$!
  local box
  box=$(wait_box "$title")
  [ -n "$box" ] || { cat "$work/game.err" >>"$work/game.log"; fail "$folder: no box titled $title (can this display show one?)"; }
  "$XCLOSE" "$box" || fail "could not close the box"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$folder: still running 10 s after its box closed"
  wait "$game_pid"
  local code=$?
  game_pid=""
  cat "$work/game.err" >>"$work/game.log"
  [ "$code" -eq 2 ] || fail "$folder: ended with $code, not 2"
  grep -q "^$title: " "$work/game.err" || fail "$folder: the box is not on stderr"
  for text in "$@"; do
    grep -qF "$text" "$work/game.err" || fail "$folder: stderr does not say '$text'"
  done
}

# An empty folder: the first file the game reads is missing.
mkdir "$work/empty"
start "$work/empty" "Talent Error" "data/savedata/TalentAttributes.txt is missing" "(looked in $work/empty)"
echo "PASS: from a folder without data/ it names the missing file and ends with 2"

# A copy of the run folder whose texture list is empty.
mkdir "$work/copy"
cp -r data "$work/copy/"
[ -f logo.ico ] && cp logo.ico "$work/copy/"
: >"$work/copy/data/textures/textures.txt"
start "$work/copy" "Texture Error" "Could not find Texture file" \
  "./data/textures/textures.txt names 0 of the 70 textures the game draws" "(looked in $work/copy)"
echo "PASS: with an empty texture list it names the list and ends with 2"
