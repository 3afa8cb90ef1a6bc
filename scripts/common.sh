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
  clang-format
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

# The C++ sources as .clang-format lays them out: the tracked .cpp and .hpp
# files (every such file under src, tests, tools and content outside a git
# checkout), checked without being changed. Names the files that differ,
# says how to fix them, and ends the script.
check_format() {
  say "checking the format of the C++ sources"
  local listed=() files=() bad=() f output
  if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t listed < <(git -C "$ROOT" ls-files -- '*.cpp' '*.hpp')
  else
    mapfile -t listed < <(cd "$ROOT" && find src tests tools content -name '*.cpp' -o -name '*.hpp' | sort)
  fi
  for f in "${listed[@]}"; do [ -f "$ROOT/$f" ] && files+=("$f"); done
  [ "${#files[@]}" -gt 0 ] || return 0
  if output=$(cd "$ROOT" && clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    return 0
  fi
  mapfile -t bad < <(printf '%s\n' "$output" |
    sed -n 's/^\(.*\):[0-9][0-9]*:[0-9][0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  if [ "${#bad[@]}" -eq 0 ]; then
    printf '%s\n' "$output" >&2
    say "clang-format could not check the sources (its words above)" >&2
  else
    say "not laid out as .clang-format says ($(clang-format --version)):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    say "fix them with: cd $ROOT && clang-format -i ${bad[*]}" >&2
    say "then look over the change and commit it" >&2
  fi
  exit 1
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
