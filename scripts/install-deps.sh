#!/bin/sh
# Installs every Debian 12 package that building, running and testing Osmira needs.
set -eu

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

PACKAGES="
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svgwidgets6
    libqt6opengl6-dev libgl-dev libzip-dev libjpeg-dev
    fonts-dejavu-core fonts-liberation2 fonts-open-sans
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
    espeak-ng lame ffmpeg
    xvfb xauth imagemagick
    help2man lintian desktop-file-utils appstream
    pulseaudio pulseaudio-utils
    nginx-light xdotool
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    $SUDO apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
