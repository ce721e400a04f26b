# theme, icons, font and cursor through the real binary, from settings files in the test's HOME: GTK 3 and 4,
# GTK 2, KDE, the X cursor default, $XDG_CONFIG_HOME, the order on a KDE desktop, every file missing, and
# files that are FIFOs, folders or huge.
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
# 20 MB of settings, the value at the end: only the first 1 MiB is read.
{ printf '[Settings]\n'; head -c 20000000 /dev/zero | tr '\0' '#'; printf '\ngtk-theme-name=Late\n'; } >"$HOMEDIR/.gtkrc-2.0"
fs_run --noascii --nouwu
expect_rows '' '' '' ''
expect_rc 0
FS_WRAP=()
fs_end
