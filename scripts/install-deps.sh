#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Idempotent: when all of
# them are present it does nothing at all.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libx11-dev fonts-dejavu-core fontconfig libfontconfig-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg
  libcurl4-openssl-dev curl ca-certificates openssl
  libsqlite3-dev
  # The MQTT client library of push messages, and the broker the tests and the demo start on a
  # loopback port of their own (the package's system service, where one starts, is not used).
  libmosquitto-dev mosquitto
  libpng-dev libturbojpeg0-dev libsdl2-image-dev zlib1g-dev
  nlohmann-json3-dev libcpp-httplib-dev libcli11-dev libpugixml-dev
  imagemagick sox jq
  time espeak-ng xvfb xauth xdotool
  desktop-file-utils appstream man-db
  clang-14 libclang-rt-14-dev ccache clang-format clang-tidy
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
