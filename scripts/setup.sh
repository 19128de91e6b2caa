#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing,
# then configures and builds. Usage: scripts/setup.sh [build-dir] [build-type]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
type="${2:-Debug}"

packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
    libyaml-cpp-dev libcld2-dev libhunspell-dev libsodium-dev libunistring-dev zlib1g-dev
    gettext translate-toolkit libxml2-utils libicu-dev hunspell-en-us python3-yaml php-cli
    xvfb xauth fonts-dejavu-core clang-format
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
