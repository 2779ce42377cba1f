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
  # the hot folder's user unit, read by systemd-analyze verify in the installation test
  systemd
  # object storage: SHA-256 of payloads; the tests' S3 server runs on Node.js, botocore signs for reference
  libssl-dev nodejs python3-botocore
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Debian's npm; a Node.js from elsewhere may bring its own.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests' S3 server, pinned by its lock file, into the project's own folder.
s3server="$(cd "$(dirname "$0")/../tests/s3server" && pwd)"
# A copy of the lock file marks an installation that is complete and current.
if ! cmp -s "$s3server/package-lock.json" "$s3server/node_modules/.installed-lock.json" 2>/dev/null; then
  (cd "$s3server" && npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.installed-lock.json)
fi
