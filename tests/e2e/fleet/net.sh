#!/bin/bash
# A fleet of three hosts on this machine, for the fleet report over SSH; run by cases/fleet.sh inside a mount
# namespace of ns.sh and a network namespace of its own that holds nothing but the loopback interface.
# usage: net.sh TESTDIR BINARY PLAYBOOK
# Host N (host1..host3) is an sshd on 127.0.N.1 with a UTS namespace (its name) and a mount namespace of its
# own, in a root under TESTDIR/hostN: the machine's /usr, /dev, /proc and /sys, and of its own an /etc
# (an overlay of the machine's, where its os-release and /etc/ansible/facts.d land), /run, /tmp, /var (its
# dpkg database), /root, fluffyscan in /usr/local/bin, and /proc/meminfo. The controller runs ansible-playbook
# with the test's inventory and key, then each host's own fluffyscan --json over SSH. Every sshd is ended by
# its PID on the way out.
set -eu
t=$1 bin=$2 playbook=$3
mark=${t##*/}
pids=()
stop() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap stop EXIT

/bin/ip link set lo up
# Nothing but loopback: no traffic can leave for another address.
/bin/ip -o link show | /usr/bin/awk '{print $2}' >"$t/links"

ssh-keygen -q -t ed25519 -N '' -C fleet-client -f "$t/client_key"
for n in 1 2 3; do
  h=$t/host$n
  root=$h/root
  mkdir -p "$h/etc-upper" "$h/etc-work" "$root"
  ssh-keygen -q -t ed25519 -N '' -C "host$n" -f "$h/host_key"
  # Each host starts in a UTS and mount namespace of its own; mounts are made under TESTDIR only, which
  # ns.sh keeps from the namespace outside.
  /usr/bin/unshare -u -m --propagation unchanged /bin/bash -c '
    set -eu
    n=$1 h=$2 root=$3 bin=$4 mark=$5 client=$6
    cd "$root"
    mkdir -p usr dev proc sys etc run tmp var root
    for l in bin sbin lib lib32 lib64 libx32; do
      [ -e "/$l" ] || continue
      if [ -L "/$l" ]; then ln -sfn "$(readlink "/$l")" "$l"; else mkdir -p "$l" && mount --rbind "/$l" "$l"; fi
    done
    for d in usr dev proc sys; do mount --rbind "/$d" "$d"; done
    mount -t overlay fleet-etc -o "lowerdir=/etc,upperdir=$h/etc-upper,workdir=$h/etc-work" etc
    for d in run tmp var root usr/local; do mount -t tmpfs -o mode=755 fleet-$d "$d"; done
    chmod 1777 tmp
    mkdir -p run/sshd "run/$mark" var/lib/dpkg var/log var/tmp usr/local/bin
    cp "$bin" usr/local/bin/fluffyscan
    cp "$h/host_key" "run/$mark/host_key"
    cp "$client.pub" "run/$mark/authorized_keys"
    # What makes this host differ from the others.
    rm -f etc/os-release
    cp "$h/os-release" etc/os-release
    [ ! -f "$h/dpkg-status" ] || cp "$h/dpkg-status" var/lib/dpkg/status
    [ ! -f "$h/containerenv" ] || cp "$h/containerenv" run/.containerenv
    mount --bind "$h/meminfo" proc/meminfo
    hostname "host$n"
    exec chroot "$root" /usr/sbin/sshd -D -e -f /dev/null -o "ListenAddress=127.0.$n.1" \
      -o "HostKey=/run/$mark/host_key" -o "AuthorizedKeysFile=/run/$mark/authorized_keys" \
      -o "PidFile=/run/$mark/sshd.pid" -o StrictModes=no -o PermitRootLogin=prohibit-password -o UsePAM=no \
      -o PrintLastLog=no -o PrintMotd=no -o "Subsystem=sftp /usr/lib/openssh/sftp-server"
  ' _ "$n" "$h" "$root" "$bin" "$mark" "$t/client_key" 2>"$h/sshd.log" &
  pids+=($!)
done

SSH=(ssh -F /dev/null -i "$t/client_key" -o BatchMode=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null
  -o ConnectTimeout=10 -o LogLevel=ERROR)
# Each sshd answers within 60 s, even on a loaded machine.
for n in 1 2 3; do
  for _ in $(seq 120); do
    "${SSH[@]}" "root@127.0.$n.1" true </dev/null 2>/dev/null && continue 2
    kill -0 "${pids[n - 1]}" 2>/dev/null || break
    sleep 0.5
  done
  echo "host$n: sshd did not answer:" >&2
  cat "$t/host$n/sshd.log" >&2
  exit 1
done

mkdir -p "$t/controller/home" "$t/report"
printf '%s\n' '[fleet]' host1 host2 host3 '[fleet:vars]' 'ansible_user=root' \
  "ansible_ssh_private_key_file=$t/client_key" 'ansible_python_interpreter=/usr/bin/python3' >"$t/inventory"
for n in 1 2 3; do sed -i "s/^host$n\$/host$n ansible_host=127.0.$n.1/" "$t/inventory"; done
date +%s.%N >"$t/playbook.start"
(cd "$t/controller" && /usr/bin/env -i HOME="$t/controller/home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  ANSIBLE_NOCOLOR=1 ANSIBLE_HOST_KEY_CHECKING=False ANSIBLE_LOCAL_TEMP="$t/controller/tmp" \
  ANSIBLE_REMOTE_TEMP=/tmp/ansible ANSIBLE_RETRY_FILES_ENABLED=False \
  ANSIBLE_SSH_ARGS="-F /dev/null -o ControlMaster=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes" \
  timeout -k 10 200 ansible-playbook -i "$t/inventory" "$playbook" -e "fleet_report_dir=$t/report" \
  </dev/null >"$t/playbook.log" 2>&1) || {
  cat "$t/playbook.log" >&2
  exit 1
}
# Each host's own report, straight after, to check the table against.
for n in 1 2 3; do
  "${SSH[@]}" "root@127.0.$n.1" fluffyscan --json </dev/null >"$t/host$n.json"
  "${SSH[@]}" "root@127.0.$n.1" cat /etc/ansible/facts.d/fluffyscan.fact </dev/null >"$t/host$n.fact"
done
date +%s.%N >"$t/json.end"
