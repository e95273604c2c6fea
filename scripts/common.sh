# Shared by play.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

TS_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

ts_install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^#' "$TS_ROOT/scripts/packages.txt" | grep -v '^$')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages and no sudo: run as root, or install them: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# ts_build DIR [cmake options...]
ts_build() {
  local dir=$1; shift
  cmake -S "$TS_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$(nproc)"
}
