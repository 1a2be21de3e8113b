# Shared set-up for ./run.sh and ./test.sh: Debian packages and CMake builds.
# Sourced, not run.

# Everything the build, the game and the tests need on a fresh Debian 12 machine.
ZV_PACKAGES=(
  build-essential cmake pkg-config
  libglut-dev libglew-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libopenal-dev libopenal1 libvorbis-dev libfreetype-dev libtinyxml-dev libpoco-dev
  libexpat1-dev libkissfft-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils libxtst-dev
  openbox wmctrl x11-xserver-utils
  valgrind
  fonts-dejavu-core
)

zv_log() { printf '[setup] %s\n' "$*" >&2; }

# Runs a command as root: directly when we are root, else through sudo.
zv_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    zv_log "need root (or sudo) to run: $*"
    return 1
  fi
}

zv_missing_packages() {
  local pkg status
  for pkg in "${ZV_PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
      *"install ok installed"*) ;;
      *) printf '%s\n' "$pkg" ;;
    esac
  done
}

# Installs whatever of ZV_PACKAGES is missing; does nothing when all are there.
zv_ensure_packages() {
  local missing
  missing=$(zv_missing_packages)
  if [ -z "$missing" ]; then
    return 0
  fi
  if ! command -v apt-get >/dev/null 2>&1; then
    zv_log "apt-get not found; install these packages by hand: $(echo $missing)"
    return 1
  fi
  zv_log "installing: $(echo $missing)"
  export DEBIAN_FRONTEND=noninteractive
  zv_as_root apt-get update -q
  # shellcheck disable=SC2086
  zv_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing </dev/null
}

zv_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  [ "$n" -ge 1 ] 2>/dev/null || n=2
  echo "$n"
}

# zv_build DIR [cmake options...]: configures (RelWithDebInfo unless given) and builds.
zv_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$(zv_jobs)"
}

# The software GL driver Mesa loads under Xvfb, or nothing when it cannot be found.
zv_gl_driver() {
  local arch dir
  arch=$(gcc -print-multiarch 2>/dev/null || true)
  for dir in "/usr/lib/$arch/dri" /usr/lib64/dri /usr/lib/dri; do
    if [ -e "$dir/swrast_dri.so" ]; then
      echo "$dir/swrast_dri.so"
      return 0
    fi
  done
}
