#!/usr/bin/env bash
# scripts/aarch64.sh: cross-builds the game, its tests and benchmarks for 64-bit ARM
# Linux in build/aarch64 and runs the tests under qemu-user, after installing what it
# needs from Debian: the cross compilers, qemu-user and the arm64 libraries.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/deps.sh" gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user \
    libsdl2-dev:arm64 libjpeg62-turbo-dev:arm64 libgtest-dev:arm64 libbenchmark-dev:arm64 ||
    exit 1
echo "== build aarch64"
bash "$top/scripts/build.sh" aarch64 || exit 1
echo "== tests aarch64"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The emulator runs the tests some five to twenty times slower than x86-64: the longest
# (the walks through the levels) take minutes, past ten side by side on a busy machine.
ctest --test-dir "$top/build/aarch64" -j "$(nproc)" --output-on-failure --timeout 2400
