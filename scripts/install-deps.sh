#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its benchmarks need, when any is missing.
set -euo pipefail

packages=(
    qt6-base-dev qt6-svg-dev libudev-dev umockdev libumockdev-dev python3-dbusmock
    libglib2.0-dev libglib2.0-bin nlohmann-json3-dev xvfb xauth dbus-daemon
    fonts-dejavu-core pkg-config cmake ninja-build g++ libbenchmark-dev procps
    at-spi2-core python3-pyatspi gir1.2-atspi-2.0 xdotool
    desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
