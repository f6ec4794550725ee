#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need, and any package named
# as an argument. Safe to run again: nothing is installed when everything is already there.
#   --cli   (first) only what the console build (preset `cli`: the core and velmora-cli, no Qt)
#           and its tests need, for a server
set -euo pipefail

# The core, velmora-cli and their tests, the manual page, and the checks of the recipes for
# several machines (GNU parallel, a YAML parser). An address's domain ends in a public suffix:
# libpsl reads Debian's list from the publicsuffix package. The run remembers pages and addresses
# as XXH3 hashes (libxxhash-dev, used header-only).
cli_packages=(
    build-essential cmake ninja-build pkg-config git
    libcurl4-openssl-dev libgumbo-dev libidn2-dev libpsl-dev publicsuffix libxxhash-dev nlohmann-json3-dev
    libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev openssl
    googletest libgtest-dev libgmock-dev
    help2man parallel python3-yaml
)
# The window, the sanitizer and fuzz builds, the benchmarks and the screenshots.
full_packages=(
    clang libclang-rt-14-dev
    qt6-base-dev qt6-translations-l10n
    libbenchmark-dev libxml2-dev
    xvfb xauth x11-utils imagemagick fonts-noto-cjk
    ripgrep hyperfine curl
)

packages=("${cli_packages[@]}")
if [ "${1:-}" = --cli ]; then
    shift
else
    packages+=("${full_packages[@]}")
fi
packages+=("$@")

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
