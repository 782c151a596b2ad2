#!/usr/bin/env bash
# scripts/build.sh KIND: configures and builds one tree under build/KIND.
#   release  optimised, with tests and benchmarks
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer, with tests
#   fuzz     clang, libFuzzer targets only
#   aarch64  optimised, with tests and benchmarks, cross-built for 64-bit ARM Linux
#            (scripts/aarch64.sh installs what it needs and runs the tests)
set -eu
kind=$1
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build/$kind
case $kind in
release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
asan) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
fuzz) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DCMAKE_C_COMPILER=clang
            -DCMAKE_CXX_COMPILER=clang++) ;;
aarch64) args=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake") ;;
*) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# Configure every time (cheap), so that new folders are picked up.
cmake -S "$top" -B "$dir" -G Ninja "${args[@]}" >/dev/null || exit 1
cmake --build "$dir" -- -k 0 | grep -v '^\[' || true
exit "${PIPESTATUS[0]}"
