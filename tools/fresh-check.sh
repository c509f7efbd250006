#!/usr/bin/env bash
# Tries the README's `make test` as a new user would: builds a minimal Debian 12
# root with debootstrap (only git, ca-certificates and make added), clones the
# repository into it, runs `make test` inside with a clean environment, and
# prints the result and the time taken. Not part of `make test`: it downloads
# and builds everything from nothing (some GB, tens of minutes).
#
#   tools/fresh-check.sh [--branch NAME] [--node VERSION] [--jobs N] [--keep] [REPOSITORY]
#   tools/fresh-check.sh --print-apt
#
#   REPOSITORY     what to clone (default: the repository holding this script)
#   --branch NAME  the branch to clone (default: the one checked out here)
#   --node VERSION puts this Node (with npm) into the root's /usr/local/bin
#                  first, as a machine that already has one would
#   --jobs N       JOBS for make (default: the number of processors)
#   --keep         leaves the root in place for a look afterwards
#   --print-apt    prints where the root would fetch its Debian packages from
#                  (below) and stops; needs no root
#
# Runs as root on a Debian or Ubuntu machine; installs debootstrap from the
# archive if it is missing. The log of the run is kept beside the root
# (in FRESH_DIR, default /var/tmp).
#
# The root fetches from where the machine itself does: for each of bookworm,
# bookworm-updates and bookworm-security, the first http(s) entry of the
# machine's apt sources (sources.list, then sources.list.d/*.list and
# *.sources by name) with that suite and the component main, with its
# Signed-By (a keyring file the root lacks is copied in). FRESH_MIRROR, when
# set, is the mirror of bookworm and bookworm-updates. Without a mirror for
# bookworm the script says so and stops before it installs or builds anything;
# bookworm-updates without one comes from bookworm's mirror, and the root goes
# without bookworm-security when the apt sources name no mirror for it. The
# machine's apt settings (apt.conf, apt.conf.d/) go into the root as they are,
# and debootstrap uses the proxies they name. FRESH_APT_DIR reads another
# folder than /etc/apt.
#
# `make test` runs in two steps: its first step, `make deps`, with the
# network (Debian archive, npm registry), then `make test` itself in a network
# namespace of its own with only the loopback device, so that its X servers,
# D-Bus sessions and test servers cannot meet the machine's own. A machine
# behind a TLS-inspecting proxy trusts extra certificate authorities
# (/usr/local/share/ca-certificates); they are copied into the root and named
# to Node, since the root would otherwise reach no registry. Apart from them,
# the apt sources and settings above and resolv.conf, nothing of the machine's
# environment goes in.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
repo="$here"
branch=""
node_version=""
jobs="$(nproc)"
keep=0
print_apt=0
while [ $# -gt 0 ]; do
  case "$1" in
    --branch) branch="$2"; shift 2 ;;
    --node) node_version="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --print-apt) print_apt=1; shift ;;
    -h|--help) sed -n '2,35p' "$0"; exit 0 ;;
    -*) echo "fresh-check: unknown option $1" >&2; exit 2 ;;
    *) repo="$1"; shift ;;
  esac
done

apt_dir="${FRESH_APT_DIR:-/etc/apt}"

# apt_source SUITE: the first deb entry of the machine's apt sources that
# lists SUITE with the component main and an http(s) address: prints that
# address, then its Signed-By (a keyring's path, or an inline key over several
# lines), if any. Prints nothing when there is no such entry.
apt_source() {
  local files=() f
  for f in "$apt_dir/sources.list" "$apt_dir"/sources.list.d/*; do
    case "$f" in */sources.list|*.list|*.sources) [ -f "$f" ] && [ -r "$f" ] && files+=("$f") ;; esac
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v suite="$1" '
    function has(list, word,   a, n, i) {
      n = split(list, a, /[ \t\n,]+/)
      for (i = 1; i <= n; i++) if (a[i] == word) return 1
      return 0
    }
    function consider(types, uris, suites, components, signed,   u, n, i) {
      if (!has(types, "deb") || !has(suites, suite) || !has(components, "main")) return
      n = split(uris, u, /[ \t\n]+/)
      for (i = 1; i <= n; i++) if (u[i] ~ /^https?:\/\//) {
        print u[i]
        if (signed != "") print signed
        found = 1
        exit
      }
    }
    # deb822 (*.sources): stanzas of "Field: value" lines, a value going on
    # over lines that start with white space, stanzas apart by blank lines.
    function flush() {
      if (("types" in field) && tolower(field["enabled"]) !~ /^(no|false|off|without|disable|0)$/)
        consider(field["types"], field["uris"], field["suites"], field["components"], field["signed-by"])
      split("", field)
      key = ""
    }
    FNR == 1 { flush() }
    FILENAME ~ /\.sources$/ {
      if ($0 ~ /^#/) next
      if ($0 ~ /^[ \t]*$/) { flush(); next }
      if ($0 ~ /^[ \t]/) { if (key != "") field[key] = field[key] "\n" $0; next }
      i = index($0, ":")
      if (i == 0) next
      key = tolower(substr($0, 1, i - 1))
      value = substr($0, i + 1)
      sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value)
      field[key] = value
      next
    }
    # One-line (sources.list, *.list): deb [ options ] address suite component...
    {
      line = $0
      sub(/#.*/, "", line)
      n = split(line, w, /[ \t]+/)
      j = 1
      if (w[j] == "") j++
      if (j > n) next
      types = w[j++]
      signed = ""
      if (substr(w[j], 1, 1) == "[") {
        options = ""
        while (j <= n) {
          options = options " " w[j]
          if (w[j++] ~ /\]$/) break
        }
        gsub(/[][]/, " ", options)
        m = split(options, o, /[ \t]+/)
        for (k = 1; k <= m; k++) if (o[k] ~ /^signed-by=/) signed = substr(o[k], 11)
      }
      components = ""
      for (k = j + 2; k <= n; k++) components = components " " w[k]
      consider(types, w[j], w[j + 1], components, signed)
    }
    END { if (!found) flush() }
  ' "${files[@]}"
}

# apt_proxies: the proxies the machine's apt settings name, as lines
# "http_proxy=URL" and "https_proxy=URL" (apt-config reads a folder of
# settings other than /etc/apt through a file that names it, not a pipe).
apt_proxies() {
  local conf http_proxy="" https_proxy="" scheme value
  conf="$(mktemp)"
  printf 'Dir::Etc "%s";\n' "$apt_dir" >"$conf"
  eval "$(APT_CONFIG="$conf" apt-config shell http_proxy Acquire::http::Proxy https_proxy Acquire::https::Proxy 2>/dev/null)"
  rm -f "$conf"
  for scheme in http https; do
    value="${scheme}_proxy"
    value="${!value}"
    case "$value" in ""|DIRECT|false) ;; *) echo "${scheme}_proxy=$value" ;; esac
  done
}

# Whether a Signed-By names one keyring file (not several, nor fingerprints,
# nor an inline key).
keyring_file() { case "$1" in /*$'\n'*|*' '*|*,*) return 1 ;; /*) return 0 ;; *) return 1 ;; esac; }

# Where the root fetches from: its sources (deb822), debootstrap's mirror,
# keyring and proxies.
sources="" keyrings=() mirror="" mirror_keyring=""
add_source() {  # add_source SUITE ADDRESS [SIGNED-BY]
  sources+="Types: deb"$'\n'"URIs: $2"$'\n'"Suites: $1"$'\n'"Components: main"$'\n'
  if [ -n "${3:-}" ]; then
    sources+="Signed-By: $3"$'\n'
    if keyring_file "$3"; then keyrings+=("$3"); fi
  fi
  sources+=$'\n'
}
for suite in bookworm bookworm-updates bookworm-security; do
  entry="$(apt_source "$suite")"
  address="${entry%%$'\n'*}"
  signed=""
  [ "$entry" = "$address" ] || signed="${entry#*$'\n'}"
  if [ -n "${FRESH_MIRROR:-}" ] && [ "$suite" != bookworm-security ]; then
    address="$FRESH_MIRROR" signed=""
  elif [ -z "$address" ]; then
    case "$suite" in
      bookworm)
        echo "fresh-check: no Debian 12 mirror found in the apt sources of $apt_dir (no http(s) deb entry for bookworm with main); FRESH_MIRROR=ADDRESS names one" >&2
        exit 1 ;;
      # A Debian mirror carries bookworm-updates beside bookworm.
      bookworm-updates) address="$mirror" signed="$mirror_keyring" ;;
      # The security archive is an archive of its own: no address to guess.
      bookworm-security)
        echo "fresh-check: no mirror for bookworm-security in the apt sources ($apt_dir); the root goes without it" >&2
        continue ;;
    esac
  fi
  if [ "$suite" = bookworm ]; then
    mirror="$address"
    mirror_keyring="$signed"
  fi
  add_source "$suite" "$address" "$signed"
done
# debootstrap fetches with wget, which knows nothing of apt's settings.
debootstrap_env=()
while IFS= read -r proxy; do
  variable="${proxy%%=*}"
  [ -n "${!variable:-}" ] || debootstrap_env+=("$proxy")
done < <(apt_proxies)
debootstrap_keyring=()
if keyring_file "$mirror_keyring" && [ -f "$mirror_keyring" ]; then debootstrap_keyring=(--keyring="$mirror_keyring"); fi
apt_settings=()
for f in "$apt_dir/apt.conf" "$apt_dir"/apt.conf.d/*; do
  [ -f "$f" ] && apt_settings+=("$f")
done

if [ "$print_apt" -eq 1 ]; then
  echo "mirror: $mirror"
  for f in "${debootstrap_keyring[@]}"; do echo "keyring: ${f#--keyring=}"; done
  for f in "${debootstrap_env[@]}"; do echo "proxy: $f"; done
  for f in "${apt_settings[@]}"; do echo "apt setting: ${f#"$apt_dir/"}"; done
  echo
  printf '%s' "$sources"
  exit 0
fi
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
echo "fresh-check: fetching from $mirror${debootstrap_env[*]:+ (${debootstrap_env[*]})}"
env "${debootstrap_env[@]}" debootstrap --variant=minbase --include=git,ca-certificates,make "${debootstrap_keyring[@]}" \
  bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { echo "fresh-check: debootstrap failed; see $work/debootstrap.log" >&2; exit 1; }
rm -f "$root/etc/apt/sources.list"
printf '%s' "$sources" >"$root/etc/apt/sources.list.d/debian.sources"
for keyring in "${keyrings[@]}"; do
  if [ -f "$keyring" ] && [ ! -e "$root$keyring" ]; then
    mkdir -p "$(dirname "$root$keyring")"
    cp "$keyring" "$root$keyring"
  fi
done
for f in "${apt_settings[@]}"; do cp -a "$f" "$root/etc/apt/${f#"$apt_dir/"}"; done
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
