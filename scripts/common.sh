# Shared by ./run, ./test, ./bench, ./soak and ./fuzz: install what is
# missing, then configure one tree and build what the script runs. Sourced,
# not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Parallel jobs: one per core, and no more than one per 1.5 GB of memory
# available now (a compiler job of the game's code takes up to about a
# gigabyte), at least one. JOBS set in the environment overrides it.
default_jobs() {
  local cores avail_kb by_memory
  cores=$(nproc 2>/dev/null || echo 4)
  avail_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
  if [ -n "$avail_kb" ]; then
    by_memory=$((avail_kb / (1536 * 1024)))
    [ "$by_memory" -lt "$cores" ] && cores=$by_memory
  fi
  [ "$cores" -lt 1 ] && cores=1
  echo "$cores"
}
JOBS="${JOBS:-$(default_jobs)}"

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

# build_tree DIR [cmake options...] [-- TARGET...]
# Configures every time, so that a changed option takes effect: with a cache
# in place that costs a second or so. Then builds the targets named after
# "--" (with what they depend on), or every target when none is named.
build_tree() {
  local dir="$1"; shift
  local options=() targets=()
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
  [ "$#" -gt 0 ] && shift
  targets=("$@")
  say "configuring $dir"
  cmake -S "$ROOT" -B "$dir" "${options[@]}" >/dev/null
  say "building ${targets[*]:-everything} in $dir with $JOBS jobs"
  if [ "${#targets[@]}" -gt 0 ]; then
    cmake --build "$dir" -j "$JOBS" --target "${targets[@]}" -- --no-print-directory
  else
    cmake --build "$dir" -j "$JOBS" -- --no-print-directory
  fi
}
