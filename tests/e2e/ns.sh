#!/bin/bash
# The one way the tests and CI steps get a mount namespace of their own.
# usage: ns.sh DIR COMMAND [ARGS...]    or    ns.sh --probe
# Runs COMMAND in a new mount namespace in which no mount made under DIR reaches the namespace outside. As root
# a plain one, otherwise inside a user namespace. Where "/" is not a mount point (a chroot, many containers) its
# propagation cannot be changed: DIR then becomes a private mount point of its own, so callers mount only under
# DIR. FLUFFYSCAN_UNSHARE may hold the unshare arguments already found to work (the harness sets it).
# Exits 1 with the reason when no namespace can be had, or when DIR lies on a mount shared with the outside
# that cannot be cut off (its mounts would show outside).
set -eu

if [ "${1-}" = --inside ]; then
  dir=$2
  shift 2
  if ! /bin/mount --make-rprivate / 2>/dev/null; then
    /bin/mount --rbind "$dir" "$dir"
    # A bind made under a shared mount is copied to its peers outside at once; take it back and refuse.
    if [ "$(/bin/findmnt -no PROPAGATION --mountpoint "$dir" 2>/dev/null | /usr/bin/head -n 1)" = shared ]; then
      /bin/umount -R "$dir" 2>/dev/null || true
      echo "ns.sh: $dir lies on a mount shared with the outside, and \"/\" is not a mount point, so mounts made" \
        "here would appear outside too; make the root a mount point first (mount --bind ROOT ROOT)" >&2
      exit 1
    fi
    /bin/mount --make-rprivate "$dir"
  fi
  export FLUFFYSCAN_NS_DIR=$dir
  exec "$@"
fi

# The unshare arguments that work here, in FLUFFYSCAN_UNSHARE; the reason in WHY when none does.
probe() {
  [ -n "${FLUFFYSCAN_UNSHARE-}" ] && return 0
  local try out
  for try in "-m --propagation private" "-m --propagation unchanged" "-rm --propagation private" \
    "-rm --propagation unchanged"; do
    # shellcheck disable=SC2086
    if out=$(/usr/bin/unshare $try /bin/true 2>&1); then
      FLUFFYSCAN_UNSHARE=$try
      return 0
    fi
    WHY="unshare $try: ${out:-failed}"
  done
  return 1
}

# ns.sh --probe: prints the arguments that work, or the reason none does (status 1).
if [ "${1-}" = --probe ]; then
  probe || { echo "$WHY" && exit 1; }
  echo "$FLUFFYSCAN_UNSHARE"
  exit 0
fi

dir=${1:?usage: ns.sh DIR COMMAND [ARGS...]}
shift
[ $# -gt 0 ] || { echo "usage: ns.sh DIR COMMAND [ARGS...]" >&2 && exit 2; }
probe || { echo "ns.sh: no mount namespace of our own: $WHY" >&2 && exit 1; }
# shellcheck disable=SC2086
exec /usr/bin/unshare $FLUFFYSCAN_UNSHARE /bin/bash "${BASH_SOURCE[0]}" --inside "$dir" "$@"
