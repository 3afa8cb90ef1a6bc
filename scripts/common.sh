# Shared by ./run and ./test: install what is missing, then configure and
# build one tree. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 4)}"

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  libzip-dev zipcmp zipmerge ziptool libssl-dev zlib1g-dev nettle-dev p7zip-full
  fonts-ipafont-gothic python3-fonttools lame
  googletest libgtest-dev
  xvfb xauth xdotool imagemagick
)

say() { printf '==> %s\n' "$*"; }

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    say "packages: all present"
    return
  fi
  say "installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

# build DIR [cmake options...]
# Configures every time, so that a changed option takes effect: with a cache
# in place that costs a second or so.
build_tree() {
  local dir="$1"; shift
  say "configuring $dir"
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  say "building $dir"
  cmake --build "$dir" -j "$JOBS" -- --no-print-directory
}
