#!/usr/bin/env bash
# Tries the README's `make test` as a new user would: builds a minimal Debian 12
# root with debootstrap (only git, ca-certificates and make added), clones the
# repository into it, runs `make test` inside with a clean environment, and
# prints the result and the time taken. Not part of `make test`: it downloads
# and builds everything from nothing (some GB, tens of minutes).
#
#   tools/fresh-check.sh [--branch NAME] [--node VERSION] [--jobs N] [--keep] [REPOSITORY]
#
#   REPOSITORY     what to clone (default: the repository holding this script)
#   --branch NAME  the branch to clone (default: the one checked out here)
#   --node VERSION puts this Node (with npm) into the root's /usr/local/bin
#                  first, as a machine that already has one would
#   --jobs N       JOBS for make (default: the number of processors)
#   --keep         leaves the root in place for a look afterwards
#
# Runs as root on a Debian or Ubuntu machine; installs debootstrap from the
# archive if it is missing. The log of the run is kept beside the root.
#
# `make test` runs in two steps: its first step, `make deps`, with the
# network (Debian archive, npm registry), then `make test` itself in a network
# namespace of its own with only the loopback device, so that its X servers,
# D-Bus sessions and test servers cannot meet the machine's own. A machine
# behind a TLS-inspecting proxy trusts extra certificate authorities
# (/usr/local/share/ca-certificates); they are copied into the root and named
# to Node, since the root would otherwise reach no registry. Nothing else of
# the machine's environment goes in.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
repo="$here"
branch=""
node_version=""
jobs="$(nproc)"
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --branch) branch="$2"; shift 2 ;;
    --node) node_version="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    -*) echo "fresh-check: unknown option $1" >&2; exit 2 ;;
    *) repo="$1"; shift ;;
  esac
done
[ -n "$branch" ] || branch="$(git -C "$repo" rev-parse --abbrev-ref HEAD)"

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-check: run as root (debootstrap and chroot need it)" >&2
  exit 1
fi
if ! command -v debootstrap >/dev/null 2>&1; then
  echo "fresh-check: installing debootstrap"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
fi

mirror="${FRESH_MIRROR:-http://deb.debian.org/debian}"
work="$(mktemp -d "${FRESH_DIR:-/var/tmp}/qim-fresh.XXXXXX")"
root="$work/root"
log="$work/make-test.log"
mounted=()

cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -R -l "${mounted[$i]}" 2>/dev/null || true
  done
  if [ "$keep" -eq 1 ]; then
    echo "fresh-check: root kept in $root"
  elif grep -q " $root/" /proc/mounts; then
    # Never delete through a mount that is still there (it would reach the machine's /dev).
    echo "fresh-check: something is still mounted below $root; not deleting it" >&2
  else
    rm -rf "$root"
  fi
}
trap cleanup EXIT
mount_in() {  # mount_in TARGET MOUNT-ARGS...
  local target="$root$1"; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

start=$(date +%s)
echo "fresh-check: building a Debian 12 root in $root"
debootstrap --variant=minbase --include=git,ca-certificates,make bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { echo "fresh-check: debootstrap failed; see $work/debootstrap.log" >&2; exit 1; }
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
extra_env=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null 2>&1
  extra_env=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
  echo "fresh-check: the machine's extra certificate authorities go into the root"
fi
mount_in /proc -t proc proc
mount_in /sys --rbind /sys
mount_in /dev --rbind /dev
mount_in /dev/shm -t tmpfs tmpfs
mount_in /tmp -t tmpfs tmpfs

if [ -n "$node_version" ]; then
  echo "fresh-check: putting Node $node_version into the root's /usr/local"
  # Fetched with the ordinary npm client from the npm registry, as the deps step does.
  npm install --prefix "$root/opt/node" --no-save --no-package-lock --no-audit --no-fund \
    "node@$node_version" npm@10 >"$work/node.log" 2>&1 \
    || { echo "fresh-check: installing Node $node_version failed; see $work/node.log" >&2; exit 1; }
  ln -sf /opt/node/node_modules/node/bin/node "$root/usr/local/bin/node"
  ln -sf /opt/node/node_modules/npm/bin/npm-cli.js "$root/usr/local/bin/npm"
  ln -sf /opt/node/node_modules/npm/bin/npx-cli.js "$root/usr/local/bin/npx"
fi

echo "fresh-check: cloning $repo (branch $branch)"
git clone -q --no-local --branch "$branch" "$repo" "$root/root/qim-generator"
commit="$(git -C "$root/root/qim-generator" rev-parse --short HEAD)"

clean_env=(env -i HOME=/root LANG=C.UTF-8 TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  "${extra_env[@]}")
echo "fresh-check: make deps, then make test JOBS=$jobs, in the root (log: $log)"
test_start=$(date +%s)
set +e
"${clean_env[@]}" chroot "$root" /bin/bash -c "cd /root/qim-generator && make deps" >"$log" 2>&1
status=$?
deps_end=$(date +%s)
if [ $status -eq 0 ]; then
  "${clean_env[@]}" unshare --net /bin/sh -c "ip link set lo up && exec chroot '$root' /bin/bash -c 'cd /root/qim-generator && make test JOBS=$jobs'" \
    >>"$log" 2>&1
  status=$?
fi
set -e
end=$(date +%s)
node_used="$(env -i PATH=/root/qim-generator/build/node/bin:/usr/local/bin:/usr/bin:/bin /usr/sbin/chroot "$root" node --version 2>/dev/null || echo none)"

minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
tail -n 25 "$log"
echo
if [ $status -eq 0 ]; then result="passed"; else result="FAILED (exit $status)"; fi
echo "fresh-check: make test $result on Debian $(cat "$root/etc/debian_version"), commit $commit, Node $node_used" \
     "${node_version:+(preinstalled $node_version)}"
echo "fresh-check: make deps took $(minutes $((deps_end - test_start))), make test after it $(minutes $((end - deps_end)))," \
     "everything with the root $(minutes $((end - start)))"
exit $status
