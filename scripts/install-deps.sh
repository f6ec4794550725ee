#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, and any package named
# as an argument. Safe to run again: nothing is installed when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    clang libclang-rt-14-dev
    qt6-base-dev qt6-translations-l10n libcurl4-openssl-dev
    libgumbo-dev libidn2-dev nlohmann-json3-dev
    libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev openssl
    googletest libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev
    xvfb xauth x11-utils imagemagick fonts-noto-cjk
    ripgrep hyperfine curl
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
