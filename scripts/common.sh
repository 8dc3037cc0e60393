# Shared by the run and test commands: install missing Debian packages, configure and build.
set -euo pipefail
KELP_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KELP_JOBS=${KELP_JOBS:-$(nproc)}

kelp_install_packages() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done < "$KELP_ROOT/scripts/packages.txt"
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -ne 0 ]] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# kelp_build DIR [cmake args...] -- [targets...]
kelp_build() {
  local dir=$1; shift
  local args=() targets=()
  while (($#)); do
    if [[ $1 == -- ]]; then shift; targets=("$@"); break; fi
    args+=("$1"); shift
  done
  # The configure output stays with its build folder (shown only when configuring fails).
  mkdir -p "$dir"
  cmake -S "$KELP_ROOT" -B "$dir" -G Ninja "${args[@]}" > "$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  cmake --build "$dir" -j "$KELP_JOBS" ${targets:+--target "${targets[@]}"}
}
