#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine: the Debian
# packages below (only those missing), a Node recent enough for the page's
# tools, and the page's npm packages from the committed lock file. Safe to
# run again; it does nothing when all is there. As a user other than root it
# uses sudo (asking for the password only at a terminal), or names the missing
# packages with the command that installs them and stops.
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
  xvfb xauth dbus-x11 fonts-noto-color-emoji fonts-symbola
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libssl-dev unicode-data bzip2 zbar-tools pngcheck librsvg2-bin
  python3-fusepy
)

# The page's tools run on the Node their lock file allows; when the machine's
# own is missing or older, a current LTS Node from the npm registry's "node"
# package goes into build/node with an npm of its time (Debian's older npm
# warns of deprecations on it), and the Makefile puts build/node/bin first on
# PATH.
node_version=24.21.0
npm_version=11.21.3
node_dir=build/node
export PATH="$PWD/$node_dir/bin:$PATH"
node_fits() { command -v node >/dev/null 2>&1 && node tools/node-engines.mjs >/dev/null 2>&1; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm installs the page's packages (and a newer Node when needed); Debian's npm
# brings its own Node to run on until then.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

# Who installs the packages: root itself; sudo, when it may without a
# password or, at a terminal, when it will ask for one; otherwise nobody here.
# (`sudo -n -v` says "a password is required" to a user sudo would let in and
# refuses one it would not: only the former is worth a password prompt.)
installer() {
  if [ "$(id -u)" -eq 0 ]; then echo root
  elif ! command -v sudo >/dev/null 2>&1; then echo none
  elif sudo -n true 2>/dev/null; then echo sudo
  elif [ -t 0 ] && [[ "$(LC_ALL=C sudo -n -v 2>&1)" == *"password is required"* ]]; then echo password
  else echo none
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  case "$(installer)" in
    sudo) sudo="sudo" ;;
    password)
      sudo="sudo"
      echo "deps: installing Debian packages needs root: sudo will ask for your password" ;;
    none)
      echo "deps: these Debian packages are missing: ${missing[*]}" >&2
      echo "deps: install them as root, then run this again:" >&2
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
      exit 1 ;;
  esac
  echo "deps: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# An earlier build/node without its own npm is installed afresh.
if ! node_fits || { [ -e "$node_dir/bin/node" ] && [ ! -e "$node_dir/bin/npm" ]; }; then
  if node_fits; then
    echo "deps: $node_dir has no npm of its own; installing Node $node_version with npm $npm_version into $node_dir"
  else
    wanted="$(node tools/node-engines.mjs 2>/dev/null || true)"
    echo "deps: Node $(node --version 2>/dev/null || echo '(none)') is older than the page's tools allow" \
         "(${wanted:-20.19.0} or newer); installing Node $node_version with npm $npm_version into $node_dir"
  fi
  rm -rf "$node_dir"
  mkdir -p "$node_dir/bin"
  npm install --prefix "$node_dir" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
    "node@$node_version" "npm@$npm_version"
  ln -sf ../node_modules/node/bin/node "$node_dir/bin/node"
  ln -sf ../node_modules/npm/bin/npm-cli.js "$node_dir/bin/npm"
  ln -sf ../node_modules/npm/bin/npx-cli.js "$node_dir/bin/npx"
  hash -r
  if ! node_fits; then
    echo "deps: error: $node_dir/bin/node ($(node --version 2>/dev/null)) still does not satisfy the lock file" >&2
    exit 1
  fi
fi

# The machine's npm settings for everyone (a proxy and the certificate
# authority it signs with, a registry mirror) are in the file the machine's own
# npm reads (Debian's: /etc/npmrc); the npm in build/node would look for its
# global settings inside build/node. Its builtin settings (npm's own npmrc, the
# lowest in rank) name the machine's file, so the user's ~/.npmrc and a
# project's .npmrc still count over it, and a machine without that file is no
# different. Written once, also into a build/node from an earlier run. The
# machine's npm is asked with build/node off PATH: Debian's runs only on
# Debian's Node.
builtin_npmrc="$node_dir/node_modules/npm/npmrc"
if [ -e "$node_dir/bin/npm" ] && [ ! -e "$builtin_npmrc" ]; then
  machine_path=""
  IFS=: read -ra path_dirs <<<"$PATH"
  for dir in "${path_dirs[@]}"; do
    [ "$dir" -ef "$node_dir/bin" ] || machine_path+="${machine_path:+:}$dir"
  done
  if globalconfig="$(PATH="$machine_path" npm config get globalconfig 2>/dev/null)" && [ -n "$globalconfig" ]; then
    echo "deps: the npm in $node_dir reads the machine's npm settings from $globalconfig"
    printf '%s\n' "; the machine's own npm reads its global settings here" "globalconfig=$globalconfig" >"$builtin_npmrc"
  fi
fi

if [ ! -d ui/node_modules ] || [ ui/package-lock.json -nt ui/node_modules/.package-lock.json ]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
