#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the Debian
# packages below (only those missing) and the page's npm packages from the
# committed lock file. Safe to run again; it does nothing when all is there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config python3
  clang-14 clang lld-14 lld
  wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbrotli-dev brotli
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev webkit2gtk-driver
  xvfb xauth dbus-x11 fonts-noto-color-emoji
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libssl-dev unicode-data bzip2 zbar-tools pngcheck librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v node >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
