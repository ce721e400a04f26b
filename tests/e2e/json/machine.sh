# Fixtures shared by the JSON report's cases (sourced after harness.sh).

# counted_stub NAME OUTPUT: a program on PATH that prints OUTPUT and notes each run in $T/ran.NAME.
counted_stub() {
  fs_stub "$1" "$2"
  printf '#!/bin/sh\necho >>"%s"\n/bin/cat "%s"\n' "$T/ran.$1" "$STUBS/$1.out" >"$STUBS/$1"
}
DMI=/sys/class/dmi/id

# A machine with a value for nearly every keyword.
machine() {
  counted_stub whoami $'ann\n'
  counted_stub uname $'box\n'
  # GNOME 43 keeps its version in gnome-shell alone: desktopVersion asks it.
  counted_stub gnome-shell $'GNOME Shell 43.9\n'
  counted_stub lspci $'00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 07)\n\tSubsystem: Lenovo\n01:00.0 VGA compatible controller: NVIDIA Corporation GP108M [GeForce MX150] (rev a1)\n'
  fs_env LANG=en_GB.UTF-8 XDG_CURRENT_DESKTOP=GNOME:ubuntu TERM_PROGRAM=kitty
  fs_osrelease $'NAME="Debian GNU/Linux"\nID=debian\nPRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\n'
  fs_meminfo $'MemTotal:       16273980 kB\nMemFree:         1000000 kB\nMemAvailable:    9761080 kB\nSwapTotal:       8388608 kB\nSwapFree:        7864320 kB\n'
  fs_uptime $'273845.12 54321.00\n'
  fs_rootfile /proc/loadavg $'0.52 0.58 1.10 1/234 5678\n'
  fs_rootfile /proc/mounts $'/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n'
  fs_rootfile /proc/1/comm $'systemd\n'
  mkdir -p "$FIX/rootfs/proc/1" "$FIX/rootfs/proc/4194305"
  fs_rootfile /proc/sys/kernel/ostype $'Linux\n'
  fs_rootfile /proc/sys/kernel/osrelease $'6.1.0-18-amd64\n'
  fs_rootfile /proc/sys/kernel/arch $'x86_64\n'
  fs_rootfile /proc/cpuinfo $'processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n\n'
  fs_rootfile /sys/devices/system/cpu/online $'0-7\n'
  fs_rootfile /sys/devices/system/cpu/cpufreq/policy0/cpuinfo_max_freq $'4200000\n'
  fs_rootfile $DMI/product_name $'20KHCTO1WW\n'
  fs_rootfile $DMI/product_version $'ThinkPad X1 Carbon 6th\n'
  fs_rootfile $DMI/bios_vendor $'LENOVO\n'
  fs_rootfile $DMI/bios_version $'N23ET86W (1.61 )\n'
  fs_rootfile $DMI/bios_date $'05/10/2023\n'
  fs_rootfile $DMI/board_vendor $'LENOVO\n'
  fs_rootfile $DMI/board_name $'20KHCTO1WW\n'
  fs_rootfile $DMI/chassis_type $'10\n'
  fs_rootfile /sys/class/power_supply/BAT0/type $'Battery\n'
  fs_rootfile /sys/class/power_supply/BAT0/capacity $'87\n'
  fs_rootfile /sys/class/power_supply/BAT0/status $'Discharging\n'
  fs_rootfile /sys/class/power_supply/BAT1/type $'Battery\n'
  fs_rootfile /sys/class/power_supply/BAT1/capacity $'100\n'
  fs_rootfile /sys/class/drm/card0-eDP-1/status $'connected\n'
  fs_rootfile /sys/class/drm/card0-eDP-1/modes $'2560x1440\n1920x1080\n'
  fs_rootfile /sys/class/drm/card0-HDMI-A-1/status $'connected\n'
  fs_rootfile /sys/class/drm/card0-HDMI-A-1/modes $'1920x1080\n'
  fs_rootfile /sys/class/backlight/intel_backlight/brightness $'600\n'
  fs_rootfile /sys/class/backlight/intel_backlight/max_brightness $'1000\n'
  fs_rootfile /var/lib/dpkg/status $'Package: a\nStatus: install ok installed\n\nPackage: b\nStatus: hold ok installed\n\nPackage: c\nStatus: deinstall ok config-files\n'
  mkdir -p "$FIX/rootfs/var/lib/pacman/local/bash-5.2-1"
  # The two display adapters lspci names, as sysfs lays them out, each bound to its driver (gpus, gpuDriver).
  local a addr vendor device boot driver
  for a in 0000:00:02.0/8086/5917/1/i915 0000:01:00.0/10de/1d10/0/nvidia; do
    IFS=/ read -r addr vendor device boot driver <<<"$a"
    fs_rootfile "/sys/devices/pci0000:00/$addr/vendor" "0x$vendor"$'\n'
    fs_rootfile "/sys/devices/pci0000:00/$addr/device" "0x$device"$'\n'
    fs_rootfile "/sys/devices/pci0000:00/$addr/class" $'0x030000\n'
    fs_rootfile "/sys/devices/pci0000:00/$addr/boot_vga" "$boot"$'\n'
    mkdir -p "$(fs_fixture /sys/bus/pci/devices)" "$(fs_fixture "/sys/bus/pci/drivers/$driver")"
    ln -sfn "../../../devices/pci0000:00/$addr" "$(fs_fixture "/sys/bus/pci/devices/$addr")"
    ln -sfn "../../../bus/pci/drivers/$driver" "$(fs_fixture "/sys/devices/pci0000:00/$addr/driver")"
  done
}
