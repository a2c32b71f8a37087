#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it from the build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANQUIST_BUILD_TESTS=OFF
cmake --build "$root/build"
exec "$root/build/app/dorvanquist" "$@"
