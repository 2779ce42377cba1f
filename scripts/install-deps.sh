#!/usr/bin/env bash
# Installs every Debian package Zamo needs to build and test, and the
# packages named as arguments (bench/install-bench-deps.sh names the
# benchmarks' own). Idempotent: asks apt only for what is missing, and updates
# the package lists only when something has to be installed.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  # image engine
  libvips-dev libvips-tools libfontconfig-dev libpango1.0-dev libcairo2-dev
  # Chinese text in watermarks and in the window
  fonts-wqy-microhei fonts-arphic-uming fontconfig
  # the window program
  qt6-base-dev qt6-base-dev-tools libgl-dev xvfb xauth x11-utils
  # the camera window: Qt Multimedia, and at run time GStreamer's video-for-Linux
  # source (good set) with the conversions it needs (base set)
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # trying windows by hand under Xvfb: clicks and keys, and a window manager
  # that places, frames and moves the windows as a desktop does
  xdotool openbox
  # uploads, and the FTP and SFTP servers the tests run against
  libcurl4-openssl-dev python3-pyftpdlib python3-openssl python3-paramiko openssl
  # the updater's signed releases: libsodium checks them, minisign signs them (and the tests' keys)
  libsodium-dev minisign
  # the standard dialogs and buttons in Chinese: Qt's own translations
  qt6-translations-l10n
  # the installation's desktop file and AppStream metadata checks
  desktop-file-utils appstream
  # tests
  libgtest-dev googletest
  # the wallpaper tests: the real gsettings with the desktop background schema
  gsettings-desktop-schemas libglib2.0-bin
  # ImageMagick's convert writes the tests' BMP3 and true-colour BMP fixtures
  imagemagick
  # an Adobe RGB (1998) profile (ghostscript's a98.icc) for the pre-flight test's wide-gamut picture
  libgs-common
  # the micro-benchmarks in bench/, built with everything else
  libbenchmark-dev
  # running zamo-batch over many machines: GNU parallel, which the shard test runs too
  parallel
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
