#!/usr/bin/env bash
# Builds and runs the game `kelp`; arguments go to kelp (see README.md).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kelp_install_packages
mkdir -p "$KELP_ROOT/build"
kelp_build "$KELP_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- kelp
exec "$KELP_ROOT/build/platform/desktop/kelp" "$@"
