#!/usr/bin/env bash
# scripts/build.sh KIND: configures and builds one tree under build/KIND.
#   release  optimised, with tests and benchmarks
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer, with tests
#   fuzz     clang, libFuzzer targets only
set -eu
kind=$1
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build/$kind
case $kind in
release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
asan) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BENCH=OFF) ;;
fuzz) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON -DCMAKE_C_COMPILER=clang
            -DCMAKE_CXX_COMPILER=clang++) ;;
*) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
# Configure every time (cheap), so that new folders are picked up.
cmake -S "$top" -B "$dir" -G Ninja "${args[@]}" >/dev/null || exit 1
cmake --build "$dir" -- -k 0 | grep -v '^\[' || true
exit "${PIPESTATUS[0]}"
