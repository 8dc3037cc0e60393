#!/usr/bin/env bash
# Builds and runs the game `kelp`; arguments go to kelp (see README.md). Without arguments it
# opens the game's window when there is a display, and otherwise plays a minute headless with
# the autoplayer, printing what happened and where the pictures of the screens it passed are.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kelp_install_packages
mkdir -p "$KELP_ROOT/build"
kelp_build "$KELP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- kelp
kelp="$KELP_ROOT/build/platform/desktop/kelp"

if (($# == 0)) && [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  if [[ "${XDG_DATA_HOME:-}" == /* ]]; then data="$XDG_DATA_HOME/kelp"; else data="${HOME:-.}/.local/share/kelp"; fi
  mkdir -p "$data"
  echo "no display: playing one minute headless with the autoplayer (the game's log goes to $data/kelp.log)"
  exec "$kelp" --headless --autoplay --seconds 60 --data-dir "$data" 2> "$data/kelp.log"
fi
exec "$kelp" "$@"
