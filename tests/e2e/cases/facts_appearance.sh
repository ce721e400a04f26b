# theme, icons, font and cursor through the real binary, from settings files in the test's HOME: GTK 3 and 4,
# GTK 2, KDE, the X cursor default, $XDG_CONFIG_HOME, the order on a KDE desktop, every file missing, and
# files that are FIFOs, folders or huge; then against the real tools (Gtk.Settings, xsettingsd, kreadconfig5,
# gsettings over dconf compile's databases).
. "$(dirname "$0")/../harness.sh"

rows() { local v s=; for v in "$@"; do s+="  $v${RST}"$'\n'; done; printf '%s' "$s"; }
expect_rows() { expect_stdout "$(rows "$@")"$'\n'; }
layout() { local k s=; for k in "$@"; do s+="infoln * $k"$'\n'; done; fs_conf "$s"; }
# home_file PATH TEXT: a file under the test's HOME.
home_file() { mkdir -p "$(dirname "$HOMEDIR/$1")" && printf '%s' "$2" >"$HOMEDIR/$1"; }

fs_begin appearance
fs_colors "$DEFAULT_COLORS"
layout theme icons font cursor
home_file .config/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-icon-theme-name=Papirus\ngtk-font-name=Cantarell 11\ngtk-cursor-theme-name=Bibata\n'
home_file .config/gtk-4.0/settings.ini $'[Settings]\ngtk-theme-name=Adwaita-dark\n'
home_file .gtkrc-2.0 $'gtk-theme-name="Adwaita"\ngtk-font-name="Sans 10"\n'
home_file .config/kdeglobals $'[General]\nwidgetStyle=Breeze\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\n[Icons]\nTheme=breeze-dark\n'
home_file .config/kcminputrc $'[Mouse]\ncursorTheme=breeze_cursors\n'
fs_run --noascii --nouwu
expect_rows 'Adwaita-dark [GTK3/GTK4], Adwaita [GTK2], Breeze [KDE]' Papirus 'Cantarell 11' Bibata
expect_stderr ''
expect_rc 0
# On a KDE desktop its settings come first.
fs_env XDG_CURRENT_DESKTOP=KDE
fs_run --noascii --nouwu
expect_rows 'Breeze [KDE], Adwaita-dark [GTK3/GTK4], Adwaita [GTK2]' breeze-dark 'Noto Sans 10' breeze_cursors
# $XDG_CONFIG_HOME in place of ~/.config; ~/.gtkrc-2.0 and the X cursor default stay in HOME.
fs_unenv XDG_CURRENT_DESKTOP
mkdir -p "$T/xdg"
fs_env XDG_CONFIG_HOME="$T/xdg"
home_file .icons/default/index.theme $'[Icon Theme]\nInherits=DMZ-White\n'
fs_run --noascii
expect_rows 'Adwaita [GTK2]' '' 'Sans 10' 'DMZ-White'
fs_end

fs_begin appearance-missing-and-hostile
fs_colors "$DEFAULT_COLORS"
layout theme icons font cursor
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_stderr ''
FS_WRAP=(/usr/bin/timeout 20)
mkdir -p "$HOMEDIR/.config/gtk-3.0" "$HOMEDIR/.config/gtk-4.0/settings.ini" "$HOMEDIR/.config/kdeglobals"
mkfifo "$HOMEDIR/.config/gtk-3.0/settings.ini"
# 20 MB of settings, the value at the end: a file past the 1 MiB limit is not read at all.
{ printf '[Settings]\n'; head -c 20000000 /dev/zero | tr '\0' '#'; printf '\ngtk-theme-name=Late\n'; } >"$HOMEDIR/.gtkrc-2.0"
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_rc 0
FS_WRAP=()
fs_end

# The same facts against the real tools, in the run's own root: GTK 3's Gtk.Settings on a virtual X server
# (with no XSETTINGS manager, then with xsettingsd), kreadconfig5, gsettings over databases dconf compile made.
for tool in Xvfb xsettingsd kreadconfig5 gsettings dconf; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' ||
  { echo "FAILED: python3-gi and gir1.2-gtk-3.0 are needed (see .ci/packages/facts.txt)" >&2; exit 1; }
PIDS=()
trap 'rc=$?; for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; fs_verdict $rc' EXIT
# ours_json: the four values of one --json run, as a JSON object.
ours_json() {
  fs_run_once --json
  /usr/bin/python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))
print(json.dumps({k: r.get(k) for k in ("theme", "icons", "font", "cursor")}))' "$OUT"
}
# same KEY OURS REFERENCE: one fact equal to the real tool's.
same() {
  FS_CHECKS=$((FS_CHECKS + 1))
  [ "$2" = "$3" ] || fs_fail "$1: ours '$2', the real tool '$3'"
}
field() { /usr/bin/python3 -c 'import json, sys; v = json.loads(sys.argv[1]).get(sys.argv[2]); print("" if v is None else v)' "$1" "$2"; }

fs_begin appearance-gtk-files
fs_colors "$DEFAULT_COLORS"
fs_xvfb -screen 0 640x480x24
# gtk REF: what Gtk.Settings says in the run's own root, with the run's environment.
# (The script is copied into the test's folder, which the root holds.)
cp "$HERE/gtksettings.py" "$T/gtksettings.py"
gtk() { fs_in_root /usr/bin/env -i "${FS_ENV[@]}" DISPLAY="$DISPLAY_NAME" /usr/bin/python3 "$T/gtksettings.py" 2>"$T/gtk.err"; }
# $XDG_CONFIG_DIRS read as GTK 3 reads it, each folder over the ones before it, and the user's over all;
# GKeyFile's escapes; a value with an unknown escape left out; a file that does not parse left out whole.
fs_rootfile /etc/xdg-a/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name=FromA\ngtk-cursor-theme-name=CursorA\n'
fs_rootfile /etc/xdg-b/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name = FromB\ngtk-font-name=Tab\\tName 10\ngtk-icon-theme-name=\\sSp\\\\ace  \n'
home_file .config/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name=Us\\qer\n'
fs_env XDG_CONFIG_DIRS=/etc/xdg-a:/etc/xdg-b
for user in 'escape' 'broken'; do
  [ $user = broken ] && home_file .config/gtk-3.0/settings.ini $'[Settings]\ngtk-cursor-theme-name=User\nbroken line\n'
  ref=$(gtk)
  got=$(ours_json)
  [ -s "$T/gtk.err" ] && cat "$T/gtk.err" >&2
  same "$user: theme" "$(field "$got" theme)" "$(field "$ref" gtk-theme-name) [GTK3]"
  same "$user: icons" "$(field "$got" icons)" "$(field "$ref" gtk-icon-theme-name)"
  same "$user: font" "$(field "$got" font)" "$(field "$ref" gtk-font-name)"
  same "$user: cursor" "$(field "$got" cursor)" "$(field "$ref" gtk-cursor-theme-name)"
done
same "the values themselves" "$(field "$got" icons)|$(field "$got" font)" $' Sp\\ace  |Tab\tName 10'
# A settings.ini past the 1 MiB limit is not used at all, not cut off; GTK reads a file of any size.
{ printf '[Settings]\ngtk-theme-name=Early\n'; for _ in $(seq 200000); do printf '# a comment line\n'; done; } \
  >"$HOMEDIR/.config/gtk-3.0/settings.ini"
fs_unenv XDG_CONFIG_DIRS
ref=$(gtk)
got=$(ours_json)
same "past 1 MiB: theme" "$(field "$got" theme)" ""
same "past 1 MiB: GTK reads it" "$(field "$ref" gtk-theme-name)" Early
# An XSETTINGS manager's values come first, as GTK takes them: over the files and over dconf.
rm "$HOMEDIR/.config/gtk-3.0/settings.ini"
home_file .config/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name=FromFile\ngtk-icon-theme-name=IconsFromFile\n'
printf 'Net/ThemeName "Managed"\nGtk/FontName "Managed Sans 12"\nGtk/CursorThemeName "ManagedCursor"\nNet/DoubleClickTime 400\n' >"$T/xsettingsd.conf"
DISPLAY="$DISPLAY_NAME" xsettingsd -c "$T/xsettingsd.conf" >"$T/xsettingsd.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do
  DISPLAY="$DISPLAY_NAME" xprop -root _XSETTINGS_S0 >/dev/null 2>&1 && break
  [ "$(gtk | sed -n 's/.*"gtk-theme-name": "\([^"]*\)".*/\1/p')" = Managed ] && break
  sleep 0.1
done
fs_env DISPLAY="$DISPLAY_NAME"
ref=$(gtk)
got=$(ours_json)
same "xsettings: theme" "$(field "$got" theme)" "$(field "$ref" gtk-theme-name) [GTK3/GTK4/GTK2]"
same "xsettings: icons" "$(field "$got" icons)" "$(field "$ref" gtk-icon-theme-name)"
same "xsettings: font" "$(field "$got" font)" "$(field "$ref" gtk-font-name)"
same "xsettings: cursor" "$(field "$got" cursor)" "$(field "$ref" gtk-cursor-theme-name)"
same "xsettings: the manager's name" "$(field "$got" theme)" "Managed [GTK3/GTK4/GTK2]"
# A manager that sets only some keys, or one to "": GTK takes the manager's keys, then settings.ini, never
# dconf (whose databases here say otherwise in a GNOME session). Each manager's own double-click time tells
# when GTK has its settings.
kill "${PIDS[-1]}" && wait "${PIDS[-1]}" 2>/dev/null || true
home_file .config/gtk-3.0/settings.ini $'[Settings]\ngtk-theme-name=FromFile\ngtk-icon-theme-name=IconsFromFile\ngtk-font-name=File Sans 9\ngtk-cursor-theme-name=FileCursor\n'
mkdir -p "$T/keys/user" "$HOMEDIR/.config/dconf"
printf "[org/gnome/desktop/interface]\ngtk-theme='Dconf'\nicon-theme='Dconf'\nfont-name='Dconf 10'\ncursor-theme='Dconf'\n" >"$T/keys/user/00"
dconf compile "$HOMEDIR/.config/dconf/user" "$T/keys/user"
fs_env XDG_CURRENT_DESKTOP=GNOME
# gtk3_of THEME: the value of the theme keyword that GTK 3 uses.
gtk3_of() { /usr/bin/python3 -c 'import re, sys
for v, tags in re.findall(r"(.*?) \[([A-Z0-9/]+)\](?:, |$)", sys.argv[1]):
    if "GTK3" in tags.split("/"): print(v)' "$1"; }
n=400
for conf in 'Net/ThemeName "OnlyTheme"' 'Gtk/FontName "Only Font 12"' 'Net/ThemeName ""' 'Net/CursorBlink 1'; do
  n=$((n + 1))
  printf '%s\nNet/DoubleClickTime %s\n' "$conf" "$n" >"$T/xsettingsd.conf"
  DISPLAY="$DISPLAY_NAME" xsettingsd -c "$T/xsettingsd.conf" >"$T/xsettingsd.log" 2>&1 &
  PIDS+=($!)
  for _ in $(seq 100); do [ "$(field "$(gtk)" gtk-double-click-time)" = $n ] && break; sleep 0.1; done
  ref=$(gtk)
  same "$conf: GTK has the manager's settings" "$(field "$ref" gtk-double-click-time)" $n
  got=$(ours_json)
  same "$conf: theme" "$(gtk3_of "$(field "$got" theme)")" "$(field "$ref" gtk-theme-name)"
  same "$conf: icons" "$(field "$got" icons)" "$(field "$ref" gtk-icon-theme-name)"
  same "$conf: font" "$(field "$got" font)" "$(field "$ref" gtk-font-name)"
  same "$conf: cursor" "$(field "$got" cursor)" "$(field "$ref" gtk-cursor-theme-name)"
  kill "${PIDS[-1]}" && wait "${PIDS[-1]}" 2>/dev/null || true
done
same "only a theme: the rest from the file" "$(field "$got" font)" "File Sans 9"
fs_end

# With no cursor setting anywhere, the theme X and GTK fall back to: the one the "default" theme inherits,
# /usr/share/icons/default/index.theme as update-alternatives lays it out (a link to /etc/alternatives, and
# from there to Adwaita's cursor.theme), against the theme libXcursor itself loads the pointer from.
fs_begin appearance-cursor-default
fs_colors "$DEFAULT_COLORS"
[ "$(readlink /usr/share/icons/default/index.theme)" = /etc/alternatives/x-cursor-theme ] &&
  [ -f /usr/share/icons/Adwaita/cursor.theme ] ||
  { echo "FAILED: adwaita-icon-theme's x-cursor-theme alternative is needed (see .ci/packages/facts.txt)" >&2; exit 1; }
mkdir -p "$(fs_fixture /etc/alternatives)"
ln -s /usr/share/icons/Adwaita/cursor.theme "$(fs_fixture /etc/alternatives/x-cursor-theme)"
cp "$HERE/xcursor.py" "$T/xcursor.py"
# xc: the theme folder libXcursor opened the pointer from, in the run's own root.
xc() {
  fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/strace -f -qq -e trace=openat -o "$T/xcursor.trace" \
    /usr/bin/python3 "$T/xcursor.py" || echo "FAILED: libXcursor found no pointer" >&2
  sed -n 's|.*"\(.*\)/cursors/left_ptr".* = [0-9].*|\1|p' "$T/xcursor.trace" | head -1 | xargs -r basename
}
for home in none own; do
  if [ $home = own ]; then
    # The user's own default theme comes first on libXcursor's path.
    home_file .icons/default/index.theme $'[Icon Theme]\nInherits=DMZ-White\n'
    mkdir -p "$(fs_fixture /opt/icons/DMZ-White/cursors)"
    cp /usr/share/icons/Adwaita/cursors/left_ptr "$(fs_fixture /opt/icons/DMZ-White/cursors/left_ptr)"
    fs_env XCURSOR_PATH="$HOMEDIR/.icons:/opt/icons:/usr/share/icons"
  fi
  got=$(ours_json)
  same "cursor, $home default: ours and libXcursor's" "$(field "$got" cursor)" "$(xc)"
done
same "the user's default" "$(field "$got" cursor)" DMZ-White
fs_env XCURSOR_PATH=/usr/share/icons
same "the system's default" "$(field "$(ours_json)" cursor)|$(xc)" "Adwaita|Adwaita"
fs_end

fs_begin appearance-kde
fs_colors "$DEFAULT_COLORS"
layout theme icons font cursor
# kde GROUP KEY [FILE]: kreadconfig5 in the run's own root, with the run's environment.
kde() { fs_in_root /usr/bin/env -i "${FS_ENV[@]}" /usr/bin/kreadconfig5 --file "${3:-kdeglobals}" --group "$1" --key "$2" 2>/dev/null; }
# A system file under the user's: a locked entry stays, [$e] expands $HOME, escapes are decoded.
fs_rootfile /etc/xdg/kdeglobals $'[General]\nfont=Noto Sans,-1,14,5,50,0,0,0,0,0\n[Icons]\nTheme[$i]=Locked\n'
fs_rootfile /etc/xdg/kcminputrc $'[Mouse]\ncursorTheme=system_cursors\n'
home_file .config/kdeglobals $'[General]\nwidgetStyle[$e]=$HOME/Style\\sOne\n[Icons]\nTheme=Mine\n'
got=$(ours_json)
same "kde: theme" "$(field "$got" theme)" "$(kde General widgetStyle) [KDE]"
same "kde: icons" "$(field "$got" icons)" "$(kde Icons Theme)"
same "kde: cursor" "$(field "$got" cursor)" "$(kde Mouse cursorTheme kcminputrc)"
ref=$(kde General font)
same "kde: font in pixels" "$(field "$got" font)" "$(echo "$ref" | cut -d, -f1) $(echo "$ref" | cut -d, -f3)px"
same "kde: the values themselves" "$(field "$got" theme)|$(field "$got" icons)|$(field "$got" font)" \
  "$HOMEDIR/Style One [KDE]|Locked|Noto Sans 14px"
fs_end

fs_begin appearance-gnome
fs_colors "$DEFAULT_COLORS"
# gs KEY: gsettings get in the run's own root, with the run's environment, its quotes taken off.
gs() { fs_in_root /usr/bin/env -i "${FS_ENV[@]}" GSETTINGS_BACKEND=dconf /usr/bin/gsettings get org.gnome.desktop.interface "$1" 2>/dev/null | sed "s/^'\\(.*\\)'\$/\\1/"; }
compare_gnome() {
  local got
  got=$(ours_json)
  same "$1: theme" "$(field "$got" theme)" "$(gs gtk-theme) [GTK3/GTK4]"
  same "$1: icons" "$(field "$got" icons)" "$(gs icon-theme)"
  same "$1: font" "$(field "$got" font)" "$(gs font-name)"
  same "$1: cursor" "$(field "$got" cursor)" "$(gs cursor-theme)"
}
mkdir -p "$T/keys/user" "$T/keys/site/locks" "$HOMEDIR/.config/dconf"
printf "[org/gnome/desktop/interface]\ngtk-theme='Yaru-dark'\nicon-theme='Yaru'\nfont-name='Ubuntu 11'\ncursor-theme='DMZ-Black'\n" >"$T/keys/user/00"
dconf compile "$HOMEDIR/.config/dconf/user" "$T/keys/user"
fs_env XDG_CURRENT_DESKTOP=GNOME
compare_gnome "the user's database"
same "the user's theme" "$(field "$(ours_json)" theme)" "Yaru-dark [GTK3/GTK4]"
# A system database of the profile under it, locking one key: its value holds, the rest stay the user's.
printf "[org/gnome/desktop/interface]\ngtk-theme='SiteTheme'\nicon-theme='SiteIcons'\n" >"$T/keys/site/00"
printf '/org/gnome/desktop/interface/gtk-theme\n' >"$T/keys/site/locks/theme"
mkdir -p "$(fs_fixture /etc/dconf/db)"
dconf compile "$(fs_fixture /etc/dconf/db)/site" "$T/keys/site"
fs_rootfile /etc/dconf/profile/user $'user-db:user\nsystem-db:site\n'
compare_gnome "a locked system key"
same "the locked theme" "$(field "$(ours_json)" theme)" "SiteTheme [GTK3/GTK4]"
# Only the system database: what it holds, and the schema's default for the rest in a GNOME session.
rm "$HOMEDIR/.config/dconf/user"
compare_gnome "the system database and the defaults"
# Outside a GNOME session the schema's defaults are not shown (gsettings would still print them).
fs_env XDG_CURRENT_DESKTOP=KDE
got=$(ours_json)
same "a KDE session: theme" "$(field "$got" theme)" "SiteTheme [GTK3/GTK4]"
same "a KDE session: font" "$(field "$got" font)" ""
# A runtime profile, read ahead of /etc/dconf/profile/user while $DCONF_PROFILE is unset.
fs_env XDG_CURRENT_DESKTOP=GNOME XDG_RUNTIME_DIR=/run/user/1000
mkdir -p "$T/keys/runtime" "$(fs_fixture /opt)"
printf "[org/gnome/desktop/interface]\ngtk-theme='RuntimeTheme'\nfont-name='Runtime Sans 10'\n" >"$T/keys/runtime/00"
dconf compile "$(fs_fixture /opt/runtime.db)" "$T/keys/runtime"
fs_rootfile /run/user/1000/dconf/profile $'file-db:/opt/runtime.db\n'
compare_gnome "the runtime profile"
same "the runtime profile's theme" "$(field "$(ours_json)" theme)" "RuntimeTheme [GTK3/GTK4]"
# Per-desktop defaults from an override compiled with the schema, for each desktop list; with $DCONF_PROFILE
# naming a profile that does not exist, dconf's null configuration: only the defaults.
sd=$(fs_fixture /opt/schemas)
mkdir -p "$sd"
cp /usr/share/glib-2.0/schemas/org.gnome.desktop.interface.gschema.xml \
  /usr/share/glib-2.0/schemas/org.gnome.desktop.enums.xml "$sd/"
printf "[org.gnome.desktop.interface:GNOME]\ngtk-theme='GnomeTheme'\ncursor-theme='GnomeCursor'\n%s\n%s\n" \
  "[org.gnome.desktop.interface:ubuntu]" "gtk-theme='Yaru'" >"$sd/20_desktops.gschema.override"
glib-compile-schemas "$sd"
fs_env GSETTINGS_SCHEMA_DIR=/opt/schemas DCONF_PROFILE=no-such-profile
for desktops in GNOME ubuntu:GNOME GNOME-Classic:GNOME; do
  fs_env XDG_CURRENT_DESKTOP=$desktops
  compare_gnome "defaults for $desktops"
done
same "GNOME-Classic takes GNOME's" "$(field "$(ours_json)" theme)|$(field "$(ours_json)" cursor)" \
  "GnomeTheme [GTK3/GTK4]|GnomeCursor"
fs_env XDG_CURRENT_DESKTOP=ubuntu:GNOME
same "ubuntu's own theme" "$(field "$(ours_json)" theme)|$(field "$(ours_json)" cursor)" "Yaru [GTK3/GTK4]|GnomeCursor"
# The same runtime profile named as a path, and then an empty name (null again).
fs_env DCONF_PROFILE=/run/user/1000/dconf/profile
compare_gnome "DCONF_PROFILE as a path"
fs_env DCONF_PROFILE=
compare_gnome "an empty DCONF_PROFILE"
fs_end
