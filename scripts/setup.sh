#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds with, when any is missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libbullet-dev libbox2d-dev nlohmann-json3-dev libsqlite3-dev
          libcurl4-openssl-dev libsdl2-dev libglm-dev libfmt-dev libgtest-dev libgmock-dev
          libbenchmark-dev openssl ca-certificates
          libepoxy-dev libegl-dev libgl1-mesa-dri libsdl2-ttf-dev fonts-wqy-microhei libstb-dev libpng-dev libjpeg-dev libvorbis-dev
          xvfb xauth xdotool librecast-dev libtinygltf-dev
          clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
