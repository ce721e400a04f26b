# The package managers beyond the first six, through the real binary: nix profiles made by Debian's nix
# (nix-store, nix-env, nix profile) in a store of the test's own, counted as nix-env -q and nix profile list
# count them; Portage, XBPS, Guix, Homebrew, opkg, Slackware's pkgtool and eopkg from fixture trees built
# from their documented layouts; each manager's files missing, and their share of packages.
. "$(dirname "$0")/../harness.sh"

rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
KEYWORDS=(packagesNix packagesPortage packagesXbps packagesGuix packagesBrew packagesOpkg packagesPkgtool
  packagesEopkg)
each_keyword() { local k; for k in "${KEYWORDS[@]}"; do printf 'infoln * %s\n' "$k"; done; }
for tool in nix-store nix-env nix; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (Debian package nix-bin)" >&2; exit 1; }
done

fs_begin packages-more-managers
fs_colors "$DEFAULT_COLORS"
# nix: a store of the run's own root, made there by nix itself (so that /nix/store/... resolves inside it) and
# kept for the runs. The default profile by nix-env (manifest.nix), the user's by nix profile (manifest.json),
# and a link to the default profile as the system profile, which counts once.
mkdir -p "$T/nixsrc" "$FIX/rootfs/nix" "$T/nixout"
for name in alpha-1.0 beta-2.1 gamma-0.3 delta-4; do echo "$name" >"$T/nixsrc/$name"; done
cat >"$T/nix.sh" <<'NIX'
set -e
opts=(--option build-users-group '' --option sandbox false)
paths=()
for f in "$1"/nixsrc/*; do paths+=("$(nix-store "${opts[@]}" --add "$f")"); done
nix-env "${opts[@]}" -p /nix/var/nix/profiles/default -i "${paths[@]:0:3}"
mkdir -p /nix/var/nix/profiles/per-user/ann
nix --extra-experimental-features nix-command "${opts[@]}" profile install \
  --profile /nix/var/nix/profiles/per-user/ann/profile "${paths[@]:2:2}"
ln -s default /nix/var/nix/profiles/system
echo "default: $(nix-env -p /nix/var/nix/profiles/default -q | wc -l)"
echo "user: $(nix --extra-experimental-features nix-command profile list --profile /nix/var/nix/profiles/per-user/ann/profile | wc -l)"
cp -a /nix/. "$1/nixout/"
NIX
fs_in_root /usr/bin/env -i HOME=/ USER=root PATH=/usr/bin:/bin /bin/bash "$T/nix.sh" "$T" >"$T/nix.out" 2>"$T/nix.err"
expect_true "nix made the profiles: $(tail -3 "$T/nix.err")" [ "$(cat "$T/nix.out")" = $'default: 3\nuser: 2' ]
rm -rf "$FIX/rootfs/nix" && mv "$T/nixout" "$FIX/rootfs/nix"
ln -s /nix/var/nix/profiles/per-user/ann/profile "$HOMEDIR/.nix-profile"
# Portage: CATEGORY/PACKAGE-VERSION folders; one being merged and a stray file are not packages.
for p in app-shells/bash-5.2_p15 sys-libs/zlib-1.3-r1 sys-libs/-MERGING-ncurses-6.4 dev-vcs/git-2.43.0; do
  fs_rootfile "/var/db/pkg/$p/CONTENTS" $'obj /usr/bin/x 0 0\n'
done
fs_rootfile /var/db/pkg/sys-libs/.keep ''
# XBPS: the newest pkgdb file is read; a package only unpacked is not installed.
fs_rootfile /var/db/xbps/pkgdb-0.21.plist '<plist><dict><key>old</key><dict><key>state</key><string>installed</string></dict></dict></plist>'
fs_rootfile /var/db/xbps/pkgdb-0.38.plist '<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>base-files</key>
	<dict>
		<key>automatic-install</key>
		<true/>
		<key>pkgver</key>
		<string>base-files-0.143_1</string>
		<key>state</key>
		<string>installed</string>
	</dict>
	<key>bash</key>
	<dict>
		<key>pkgver</key>
		<string>bash-5.2.21_1</string>
		<key>state</key>
		<string>installed</string>
	</dict>
	<key>vim</key>
	<dict>
		<key>pkgver</key>
		<string>vim-9.0_1</string>
		<key>state</key>
		<string>unpacked</string>
	</dict>
</dict>
</plist>
'
# Guix: the system profile and the user's; a propagated input is not a package of its own.
fs_rootfile /run/current-system/profile/manifest '(manifest
  (version 4)
  (packages
    (("coreutils" "9.1" "out" "/gnu/store/aaa-coreutils-9.1"
      (propagated-inputs ())
      (search-paths ()))
     ("python-requests" "2.28.1" "out" "/gnu/store/bbb-python-requests-2.28.1"
      (propagated-inputs
        (("python-urllib3" "1.26.15" "out" "/gnu/store/ccc-python-urllib3" (propagated-inputs ()) (search-paths ()))))
      (search-paths ())
      (properties ())))))
'
mkdir -p "$HOMEDIR/.guix-profile"
printf '(manifest (version 3) (packages (("hello" "2.12.1" "out" "/gnu/store/ddd-hello-2.12.1" (propagated-inputs ()) (search-paths ())))))\n' \
  >"$HOMEDIR/.guix-profile/manifest"
# Homebrew: formulae in Cellar, casks in Caskroom, under /home/linuxbrew/.linuxbrew and ~/.linuxbrew.
mkdir -p "$FIX/rootfs/home/linuxbrew/.linuxbrew/Cellar/git/2.43.0" "$FIX/rootfs/home/linuxbrew/.linuxbrew/Cellar/wget/1.21.4" \
  "$FIX/rootfs/home/linuxbrew/.linuxbrew/Caskroom/font-fira-code/6.2" "$HOMEDIR/.linuxbrew/Cellar/jq/1.7.1"
# opkg: a status file as OpenWrt's, stanzas as dpkg's (OpenWrt keeps it in /usr/lib, read before this one).
fs_rootfile /var/lib/opkg/status 'Package: busybox
Version: 1.36.1-1
Status: install user installed
Architecture: mipsel_24kc

Package: dnsmasq
Status: install ok installed

Package: luci
Status: deinstall ok not-installed
'
# Slackware: one file per package; a folder there is not one.
for p in bash-5.2.015-x86_64-1 glibc-2.33-x86_64-5 vim-9.0.2081-x86_64-1; do
  fs_rootfile "/var/lib/pkgtools/packages/$p" $'PACKAGE NAME:     x\n'
done
mkdir -p "$FIX/rootfs/var/lib/pkgtools/packages/not-a-package"
# eopkg: one folder per package.
mkdir -p "$FIX/rootfs/var/lib/eopkg/package/nano-7.2-163" "$FIX/rootfs/var/lib/eopkg/package/zlib-1.3-28"
fs_conf "infoln * packages
$(each_keyword)"
fs_run --noascii --nouwu
expect_stdout "$(rows '5 (nix), 3 (portage), 2 (xbps), 3 (guix), 4 (brew), 2 (opkg), 3 (pkgtool), 2 (eopkg)' 5 3 2 3 4 2 3 2)"$'\n'
expect_stderr ''
expect_rc 0
# Slackware before 15: /var/log/packages, when the newer folder is not there.
fs_nofix /var/lib/pkgtools
fs_rootfile /var/log/packages/aaa_base-14.2-x86_64-5 ''
fs_conf 'infoln * packagesPkgtool'
fs_run --noascii --nouwu
expect_stdout "$(rows 1)"$'\n'
fs_end

fs_begin packages-more-absent
fs_colors "$DEFAULT_COLORS"
fs_conf "infoln * packages
$(each_keyword)"
fs_run --noascii --nouwu
expect_stdout "$(rows '' 0 0 0 0 0 0 0 0)"$'\n'
expect_stderr ''
# Files where folders belong, folders and FIFOs where files belong, a manifest that is no S-expression.
fs_rootfile /var/db/pkg ''
mkdir -p "$FIX/rootfs/var/db/xbps/pkgdb-0.38.plist" "$FIX/rootfs/var/lib/opkg/status" "$FIX/rootfs/nix/var/nix/profiles/default"
mkfifo "$FIX/rootfs/nix/var/nix/profiles/default/manifest.nix"
fs_rootfile /run/current-system/profile/manifest '(manifest (packages (("a"'
fs_rootfile /var/lib/eopkg/package ''
FS_WRAP=(/usr/bin/timeout 20)
fs_run --noascii --nouwu
expect_stdout "$(rows '' 0 0 0 0 0 0 0 0)"$'\n'
expect_rc 0
FS_WRAP=()
fs_end
