#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tests"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DDORVANQUIST_WERROR=ON -DDORVANQUIST_SANITIZE=ON -DDORVANQUIST_BUILD_TESTS=ON -DDORVANQUIST_BUILD_BENCH=ON
cmake --build "$build"
cd "$build"
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
