#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimised and runs them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVANQUIST_BUILD_TESTS=OFF -DDORVANQUIST_BUILD_BENCH=ON
cmake --build "$build"
for bench in "$build"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    # USB benchmarks read a umockdev testbed, which libudev sees only under the preload.
    case "$(basename "$bench")" in
    *usb*) ASAN_OPTIONS=verify_asan_link_order=0 umockdev-wrapper "$bench" "$@" ;;
    *) "$bench" "$@" ;;
    esac
done
