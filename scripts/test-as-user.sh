#!/usr/bin/env bash
# Runs the test command as an ordinary account. File modes do not bind root, so a test of what a user meets
# when a file or folder refuses them would pass as root whatever the program does. Started as root (as CI
# starts it), this installs the packages as root, then runs scripts/test-all.sh as the account named by
# $SPIRO_TEST_USER (default spiro-test), made when missing, with a home of its own where its ccache lies (or
# the folder $CCACHE_DIR names, which becomes the account's when the account can reach it). The clone
# becomes the account's; a clone the account cannot reach (under /root, say) is copied into a folder of its
# home made for this run, tested there and removed at the end. Started by anyone else, it runs
# scripts/test-all.sh as that user. scripts/test-all.sh started as root comes here.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  exec bash scripts/test-all.sh
fi

bash scripts/install-deps.sh test

user="${SPIRO_TEST_USER:-spiro-test}"
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --create-home --user-group --shell /bin/bash "$user"
fi
if [ "$(id -u "$user")" -eq 0 ]; then
  # scripts/test-all.sh started as root hands over to this script: root cannot be the ordinary account.
  echo "scripts/test-as-user.sh: $user is root; name an ordinary account in SPIRO_TEST_USER." >&2
  exit 2
fi
group="$(id -gn "$user")"
home="$(getent passwd "$user" | cut -d: -f6)"
if [ -z "$home" ] || [ "$home" = / ] || [ ! -d "$home" ]; then
  echo "scripts/test-as-user.sh: the account $user has no home folder ($home)." >&2
  exit 1
fi

# make_account_folder FOLDER: makes FOLDER and every folder missing above it, all of them the account's, so
# that root never leaves a folder of the account's home (~/.cache, say) that the account cannot write.
make_account_folder() {
  local missing="" above="$1"
  while [ ! -e "$above" ]; do
    missing="$above"
    above="$(dirname "$above")"
  done
  mkdir -p "$1"
  if [ -n "$missing" ]; then chown -R "$user:$group" "$missing"; fi
}

ccache_dir="${CCACHE_DIR:-$home/.cache/ccache}"
make_account_folder "$ccache_dir"
if ! runuser -u "$user" -- test -x "$(dirname "$ccache_dir")"; then
  # A folder above it keeps the account out (one under /root, say): the account's own cache is used.
  ccache_dir="$home/.cache/ccache"
  make_account_folder "$ccache_dir"
fi
chown -R "$user:$group" "$ccache_dir"

clone="$PWD"
chown -R "$user:$group" "$clone"
if ! runuser -u "$user" -- test -w "$clone" -a -r "$clone/scripts/test-all.sh"; then
  # A folder above the clone keeps the account out: the clone is tested in a copy in the account's home, in a
  # folder of this run's own, removed when the run ends however it ends, so that two runs on one machine
  # (which share the account) never delete or build in each other's copy.
  clone="$(mktemp -d "$home/spirometer-clone.XXXXXX")"
  trap 'rm -rf "$clone"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  echo "== the account $user cannot reach $PWD: testing a copy in $clone"
  tar -C "$PWD" --exclude='./build*' -cf - . | tar -C "$clone" -xf -
  chown -R "$user:$group" "$clone"
fi

echo "== tests as $user (uid $(id -u "$user")) in $clone"
cd "$clone"
# A clean environment of the account's own, with what the runs read from it. Not exec'd: the copy above is
# removed after the run.
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/bash \
  PATH="$PATH" LANG="${LANG:-C.UTF-8}" TERM="${TERM:-dumb}" CI="${CI:-}" CCACHE_DIR="$ccache_dir" \
  bash scripts/test-all.sh
