# wmTheme and desktopVersion through the real binary: Openbox's rc.xml against the theme Openbox itself
# loaded (its _OB_THEME on the root window of an Xvfb it runs on), xfwm4's xfconf channel against
# xfconf-query, kwinrc against kreadconfig5, GNOME's wm.preferences against gsettings get over a database
# dconf compile made; the desktop's version against the real gnome-shell --version (GNOME 43) and
# xfce4-session --version (on Xvfb) in the run's own root, and from the files older GNOME and Plasma ship, laid
# out as Debian lays them; the program asked once a run and only when needed, one that never answers ended at the
# time limit (the test build's, 1 s).
. "$(dirname "$0")/../harness.sh"

SHORT=${FLUFFYSCAN_SHORT_BIN:?set FLUFFYSCAN_SHORT_BIN to the test build}

for tool in Xvfb openbox xprop xfconf-query dbus-run-session kreadconfig5 gsettings dconf gnome-shell xfce4-session strace; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
done
PIDS=()
trap 'rc=$?; for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; fs_verdict $rc' EXIT
# ours KEYWORD: its --json member, which the display shows alike (e2e.json checks that).
ours() {
  fs_run_once --json
  /usr/bin/python3 -c 'import json, sys; v = json.load(open(sys.argv[1])).get(sys.argv[2]); print("" if v is None else v)' "$OUT" "$1"
}
# same WHAT OURS REFERENCE: one fact equal to the real tool's.
same() {
  FS_CHECKS=$((FS_CHECKS + 1))
  [ "$2" = "$3" ] || fs_fail "$1: ours '$2', the real tool '$3'"
}

fs_begin wmtheme-openbox
fs_colors "$DEFAULT_COLORS"
fs_xvfb -screen 0 640x480x24
# The theme Openbox took: it says so on the root window.
ob_theme() { DISPLAY=$DISPLAY_NAME xprop -root _OB_THEME 2>/dev/null | sed -n 's/^_OB_THEME([A-Z0-9_]*) = "\(.*\)"$/\1/p'; }
ob_up() { [ -n "$(ob_theme)" ]; }
mkdir -p "$HOMEDIR/.config/openbox"
for theme in Onyx Clearlooks; do
  # rc.xml as Openbox ships it, with the theme of this round.
  sed "/<theme>/,/<\/theme>/s|<name>[^<]*</name>|<name>$theme</name>|" /etc/xdg/openbox/rc.xml \
    >"$HOMEDIR/.config/openbox/rc.xml"
  HOME=$HOMEDIR XDG_CONFIG_HOME=$HOMEDIR/.config DISPLAY=$DISPLAY_NAME openbox >>"$T/openbox.log" 2>&1 &
  ob=$!
  PIDS+=($ob)
  until_ok 300 ob_up || { echo "FAILED: openbox did not start: $(cat "$T/openbox.log")" >&2; }
  fs_env DISPLAY="$DISPLAY_NAME"
  same "openbox: $theme" "$(ours wmTheme)|$(ob_theme)" "$theme|$theme"
  kill "$ob" && wait "$ob" 2>/dev/null
done
fs_end

fs_begin wmtheme-xfwm4-kwin-gnome
fs_colors "$DEFAULT_COLORS"
# Without a display the window manager comes from the desktop: xfwm4 for XFCE. xfconfd reads the user's
# channel over the system's, each looked up on its own.
channel() { printf '<?xml version="1.0" encoding="UTF-8"?>\n\n<channel name="xfwm4" version="1.0">\n  <property name="general" type="empty">\n%s  </property>\n</channel>\n' "$1"; }
fs_rootfile /etc/xdg/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml "$(channel '    <property name="theme" type="string" value="Daloa"/>
')"
# (xfconfd runs outside the run's root, which has no user database for dbus-daemon, on the same folders.)
xq() {
  env -i PATH=/usr/bin:/bin HOME="$HOMEDIR" XDG_CONFIG_HOME="$HOMEDIR/.config" XDG_CONFIG_DIRS="$(fs_fixture /etc/xdg)" \
    timeout 20 dbus-run-session -- xfconf-query -c xfwm4 -p /general/theme 2>"$T/xfconf.err"
}
fs_env XDG_CURRENT_DESKTOP=XFCE
same "xfwm4: the system's" "$(ours wmTheme)" "$(xq)"
mkdir -p "$HOMEDIR/.config/xfce4/xfconf/xfce-perchannel-xml"
channel '    <property name="title_font" type="string" value="Sans Bold 9"/>
    <property name="theme" type="string" value="Kokodi"/>
' >"$HOMEDIR/.config/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml"
same "xfwm4: the user's" "$(ours wmTheme)" "$(xq)"
same "xfwm4: the theme itself" "$(ours wmTheme)" Kokodi
# KWin on KDE: the kwinrc cascade.
kq() { fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/kreadconfig5 --file kwinrc --group org.kde.kdecoration2 --key theme 2>/dev/null; }
fs_env XDG_CURRENT_DESKTOP=KDE
fs_rootfile /etc/xdg/kwinrc $'[org.kde.kdecoration2]\nlibrary=org.kde.breeze\ntheme=Breeze\n'
same "kwin: the system's" "$(ours wmTheme)" "$(kq)"
printf '[Compositing]\nBackend=OpenGL\n\n[org.kde.kdecoration2]\nlibrary=org.kde.kwin.aurorae\ntheme=Plastik\n' \
  >"$HOMEDIR/.config/kwinrc"
same "kwin: the user's" "$(ours wmTheme)" "$(kq)"
# GNOME: org.gnome.desktop.wm.preferences theme in dconf, else the schema's default.
gs() { fs_in_root /usr/bin/env -i "${FS_ENV[@]}" GSETTINGS_BACKEND=dconf /usr/bin/gsettings get org.gnome.desktop.wm.preferences theme 2>/dev/null | sed "s/^'\\(.*\\)'\$/\\1/"; }
fs_env XDG_CURRENT_DESKTOP=GNOME
same "gnome: the schema's default" "$(ours wmTheme)" "$(gs)"
mkdir -p "$T/keys" "$HOMEDIR/.config/dconf"
printf "[org/gnome/desktop/wm/preferences]\ntheme='HighContrast'\n" >"$T/keys/00"
dconf compile "$HOMEDIR/.config/dconf/user" "$T/keys"
same "gnome: the user's" "$(ours wmTheme)" "$(gs)"
same "gnome: the theme itself" "$(ours wmTheme)" HighContrast
# No desktop and no window manager: nothing.
fs_unenv XDG_CURRENT_DESKTOP
same "no desktop" "$(ours wmTheme)" ""
fs_end

# GNOME 43 and Xfce as their own programs say, on this machine's root: Debian 12's gnome-shell ships no
# gnome-version.xml, and xfce4-session answers --version only once it has a display (GTK opens it first).
fs_begin desktop-version-programs
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * desktopVersion\n'
# (PATH without the stubs' folder: each program is found at its first try, one execve a run.)
fs_env PATH=/usr/bin:/bin DISPLAY="$DISPLAY_NAME" DBUS_SESSION_BUS_ADDRESS="unix:path=$T/no-bus"
# tool DESKTOP: what the desktop's program answers in the run's root, in the keyword's form.
tool() {
  case $1 in
    GNOME) fs_in_root /usr/bin/env -i "${FS_ENV[@]}" gnome-shell --version 2>/dev/null </dev/null |
      sed -n '1s/^GNOME Shell \([^ ]*\)$/GNOME \1/p' ;;
    XFCE) fs_in_root /usr/bin/env -i "${FS_ENV[@]}" xfce4-session --version 2>/dev/null </dev/null |
      sed -n '1s/^xfce4-session [^ ]* (Xfce \([^)]*\))$/Xfce \1/p' ;;
  esac
}
expect_true "gnome-version.xml in the root" fs_in_root /bin/sh -c '! ls /usr/share/gnome/gnome-version.xml /usr/local/share/gnome/gnome-version.xml' 2>/dev/null
for desktop in GNOME ubuntu:GNOME XFCE; do
  fs_env XDG_CURRENT_DESKTOP=$desktop
  want=$(tool "${desktop#*:}")
  expect_true "$desktop: the tool's answer ('$want')" [ -n "$want" ]
  same "desktopVersion on $desktop" "$(ours desktopVersion)" "$want"
  fs_run_once --noascii --nouwu
  expect_stdout "  $want${RST}"$'\n'
  expect_stderr ''
done
# The desktop from the session's name when $XDG_CURRENT_DESKTOP is unset.
fs_unenv XDG_CURRENT_DESKTOP
fs_env XDG_SESSION_DESKTOP=gnome
same "desktopVersion on the gnome session" "$(ours desktopVersion)" "$(tool GNOME)"
fs_unenv XDG_SESSION_DESKTOP
# execs LAYOUT PROGRAM [ARGS]: how often a run started PROGRAM ("no trace" when strace did not see the run).
execs() {
  fs_conf "$1"
  fs_in_root /usr/bin/strace -qq -f -e trace=execve -o "$T/execs" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" "${@:3}" \
    </dev/null >/dev/null 2>&1
  if grep -qF "execve(\"$BIN\"" "$T/execs" 2>/dev/null; then grep -c "execve(\"[^\"]*/$2\"" "$T/execs"; else echo "no trace"; fi
}
two=$'infoln * desktopVersion\ninfoln * desktopVersion\n'
fs_env XDG_CURRENT_DESKTOP=GNOME
expect_true "two rows, one run of gnome-shell" [ "$(execs "$two" gnome-shell --noascii)" = 1 ]
expect_true "--json, one run of gnome-shell" [ "$(execs "$two" gnome-shell --json)" = 1 ]
expect_true "no desktopVersion, no gnome-shell" [ "$(execs $'infoln * desktop\n' gnome-shell --noascii)" = 0 ]
fs_env XDG_CURRENT_DESKTOP=XFCE
expect_true "two rows, one run of xfce4-session" [ "$(execs "$two" xfce4-session --noascii)" = 1 ]
fs_env XDG_CURRENT_DESKTOP=KDE
expect_true "KDE runs neither" [ "$(execs "$two" '\(gnome-shell\|xfce4-session\|plasmashell\)' --json)" = 0 ]
fs_env XDG_CURRENT_DESKTOP=GNOME XDG_DATA_DIRS=/opt/share
fs_rootfile /opt/share/gnome/gnome-version.xml $'<?xml version="1.0"?>\n<gnome-version>\n  <platform>42</platform>\n  <minor>5</minor>\n</gnome-version>\n'
expect_true "gnome-version.xml, no gnome-shell" [ "$(execs "$two" gnome-shell --noascii)" = 0 ]
same "GNOME 42's file" "$(ours desktopVersion)" "GNOME 42.5"
fs_end

# plasmashell is not installed for this (plasma-workspace pulls in some 270 packages): Plasma's file and GNOME
# 42's and older's are laid out as the desktops' Debian packages ship them.
fs_begin desktop-version-files
fs_colors "$DEFAULT_COLORS"
fs_env XDG_DATA_DIRS=/opt/local:/opt/share
# gnome-desktop's gnome-version.xml, as GNOME 3.38 shipped it (GNOME 43 no longer does).
fs_rootfile /opt/share/gnome/gnome-version.xml '<?xml version="1.0"?>
<gnome-version>
  <platform>3</platform>
  <minor>38</minor>
  <micro>5</micro>
  <distributor>Debian</distributor>
  <date>2021-03-20</date>
</gnome-version>
'
# Plasma's session file, as plasma-workspace 5.27.5 ships it.
fs_rootfile /opt/share/xsessions/plasma.desktop $'[Desktop Entry]\nType=XSession\nExec=/usr/bin/startplasma-x11\nTryExec=/usr/bin/startplasma-x11\nDesktopNames=KDE\nName=Plasma (X11)\nComment=Plasma by KDE\nX-KDE-PluginInfo-Version=5.27.5\n'
for c in 'GNOME|GNOME 3.38.5' 'ubuntu:GNOME|GNOME 3.38.5' 'KDE|KDE Plasma 5.27.5' 'X-Cinnamon|'; do
  fs_env XDG_CURRENT_DESKTOP="${c%%|*}"
  same "desktopVersion on ${c%%|*}" "$(ours desktopVersion)" "${c#*|}"
done
# The first data folder that has the file; the session's name when $XDG_CURRENT_DESKTOP is unset.
fs_rootfile /opt/local/xsessions/plasma.desktop $'[Desktop Entry]\nName=Plasma\nX-KDE-PluginInfo-Version=5.27.11\n'
fs_unenv XDG_CURRENT_DESKTOP
fs_env XDG_SESSION_DESKTOP=plasma
same "the first data folder's" "$(ours desktopVersion)" "KDE Plasma 5.27.11"
fs_end

# Neither the file nor the program: empty. A program on PATH that answers something else, or never answers
# (ended at the 1 s limit with its process group).
fs_begin desktop-version-no-answer
fs_colors "$DEFAULT_COLORS"
fs_conf $'infoln * desktopVersion\n'
BIN=$SHORT
for desktop in GNOME:gnome-shell XFCE:xfce4-session; do
  program=${desktop#*:}
  fs_env XDG_CURRENT_DESKTOP="${desktop%%:*}"
  fs_nostub "$program"
  same "$desktop: not installed" "$(ours desktopVersion)" ""
  fs_stub "$program" $'Cannot open display: .\n' 1
  same "$desktop: no version in its answer" "$(ours desktopVersion)" ""
  printf '#!/bin/sh\nexec /bin/sleep 60\n' >"$STUBS/$program"
  chmod +x "$STUBS/$program"
  start=$(date +%s%N)
  fs_run_once --noascii --nouwu
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "$program that never answers: the run took $ms ms"
  expect_stdout "  ${RST}"$'\n'
  expect_stderr ''
  expect_rc 0
  expect_true "$program ended at the 1 s limit ($ms ms)" [ "$ms" -lt 5000 ]
done
fs_end
