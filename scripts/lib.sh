# Shared by the scripts of this folder. Sourced, not run.
set -euo pipefail
ORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVANE_JOBS=${ORVANE_JOBS:-$(nproc)}

# orvane_install_packages [PACKAGE...]: installs the Debian packages of scripts/packages.txt, and
# those named, that are missing.
orvane_install_packages() {
  local wanted missing=()
  wanted="$(grep -v '^\s*#' "$ORVANE_ROOT/scripts/packages.txt" | grep -v '^\s*$') $*"
  for package in $wanted; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install on the machine holds apt's locks for a while: wait for them, never run beside it.
  local wait_lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${wait_lock[@]}" update -qq
  apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# orvane_build DIR [cmake options...]: configures (once) and builds into DIR.
orvane_build() {
  local dir=$1; shift
  cmake -S "$ORVANE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$ORVANE_JOBS"
}
