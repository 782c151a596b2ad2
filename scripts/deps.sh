#!/usr/bin/env bash
# Installs the Debian packages the build needs, skipping those already there.
# scripts/deps.sh PACKAGE... installs those instead; a package of another architecture
# (name:arm64) adds that architecture to dpkg first.
set -u
need=(cmake ninja-build g++ pkg-config libsdl2-dev libjpeg62-turbo-dev googletest libgtest-dev
      libbenchmark-dev clang libclang-rt-14-dev clang-format)
[ $# -gt 0 ] && need=("$@")
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
        echo "deps: missing packages (${missing[*]}) and not root: install them with apt-get" >&2
        exit 1
    fi
else
    SUDO=
fi
for p in "${missing[@]}"; do
    case $p in
    *:*)
        arch=${p##*:}
        if [ "$arch" != "$(dpkg --print-architecture)" ] &&
            ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            $SUDO dpkg --add-architecture "$arch" || exit 1
        fi
        ;;
    esac
done
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null || echo "deps: apt-get update failed, trying the cached lists" >&2
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
    echo "deps: could not install ${missing[*]}" >&2
    exit 1
fi
