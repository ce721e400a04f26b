# Outside programs that try to outlive the run: one that leaves its process group for a child's, signals that
# land while a program is being started, a program that ignores the signal passed on to it, deadly signals
# that are not passed on (USR1, ALRM), and SIGKILL itself. No program may outlive the run, and no wait is
# unbounded.
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

# start_stuck_run ARGS...: the run in the background (its id in $run, which becomes the program's: ns.sh,
# unshare, ns-exec.sh, chroot and env each exec the next), once the whoami stub it starts is running. A loaded
# machine can take seconds to start the stub; a signal sent next lands while it runs.
start_stuck_run() {
  "${FS_NS[@]}" "$T" /bin/bash "$HERE/ns-exec.sh" "$T" "$BIN" /usr/bin/env -i "${FS_ENV[@]}" \
    "$BIN" "$@" </dev/null >"$T/stdout" 2>"$T/stderr" &
  run=$!
  for ((i = 0; i < 600; i++)); do [ -s "$T/stuck.pid" ] && break; sleep 0.05; done
}

fs_begin program-leaves-its-group
# whoami starts a child that makes a group of its own, then joins that group: the kill of its original group
# finds nobody, so the program itself must be killed, and no wait may block on it.
fs_colors "$DEFAULT_COLORS"
fs_conf $'info * username\nprintln * @'
cat >"$STUBS/whoami" <<EOF
#!/usr/bin/perl
use POSIX;
my \$child = fork();
if (\$child == 0) { setpgid(0, 0); exec "/bin/sleep", "1000"; }
open(my \$f, ">", "$T/child.pid"); print \$f \$child; close(\$f);
select(undef, undef, undef, 0.2);
setpgid(0, \$child) or die "setpgid: \$!";
open(\$f, ">", "$T/stuck.pid"); print \$f \$\$; close(\$f);
exec "/bin/sleep", "1000";
EOF
chmod +x "$STUBS/whoami"
FS_WRAP=(/usr/bin/timeout 40)
start=$(now_ms)
fs_run_once --noascii --nouwu
MS=$(($(now_ms) - start))
FS_WRAP=()
echo "run with a whoami that left its group: $MS ms"
expect_rc 0
expect_stdout "  ${RST}@${RST}"$'\n'
expect_true "the run ends at the 10 s limit, within 12 s ($MS ms)" test "$MS" -ge 9900 -a "$MS" -lt 12000
expect_true "whoami, which left its group, is killed" gone "$T/stuck.pid"
expect_true "its child, in the group whoami joined, is killed" gone "$T/child.pid"
fs_end

fs_begin signal-while-starting-a-program
# SIGTERM at every moment from the start of the run to a while past the start of whoami (measured first: about
# 3 ms, 30 under the sanitizers), over and over: wherever it lands, inside the start of whoami too, no whoami is
# left running (each would sleep 30 s; it notes its id first).
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * username'
: >"$T/pids"
printf '#!/bin/sh\necho $$ >>"%s"\nexec /bin/sleep 30\n' "$T/pids" >"$STUBS/whoami"
chmod +x "$STUBS/whoami"
RUNS=150
fs_in_root /usr/bin/perl -MTime::HiRes=usleep,time -e '
  my ($runs, $pids, @cmd) = @ARGV;
  sub start {
    my $pid = fork();
    if ($pid == 0) { open(STDIN, "<", "/dev/null"); open(STDOUT, ">", "/dev/null"); exec @cmd; exit 127; }
    return $pid;
  }
  my $t0 = time();
  my $first = start();
  usleep(100) while -z $pids && time() - $t0 < 5;
  my $span = (time() - $t0) * 1.5e6;
  kill "TERM", $first;
  waitpid($first, 0);
  printf "whoami starts after %.1f ms; SIGTERM from 0 to %.1f ms\n", $span / 1.5e3, $span / 1e3;
  for my $i (1 .. $runs) {
    my $pid = start();
    usleep(int($i * $span / $runs));
    kill "TERM", $pid;
    waitpid($pid, 0);
  }' "$RUNS" "$T/pids" /usr/bin/env -i "${FS_ENV[@]}" "$BIN" --nouwu
sleep 0.5
left=0
while read -r pid; do
  case $(ps -o stat= -p "$pid" 2>/dev/null | cut -c1) in '' | Z) ;; *) left=$((left + 1)) && kill -KILL "$pid" ;; esac
done <"$T/pids"
echo "SIGTERM during the start, $RUNS runs: $(wc -l <"$T/pids") whoami started, $left left running"
expect_true "no whoami outlives its run ($left of $(wc -l <"$T/pids") did)" test "$left" = 0
expect_true "some runs got as far as starting whoami" test -s "$T/pids"
fs_end

fs_begin deadly-signals-end-every-program
# A whoami that ignores SIGTERM, and deadly signals the run does not pass on, and SIGKILL, which the run cannot
# catch: each ends the run, and whoami with it.
fs_colors "$DEFAULT_COLORS"
fs_conf 'infoln * username'
for how in TERM:ignoring USR1 ALRM XCPU RTMIN KILL HUP:ignoring; do
  sig=${how%%:*}
  rm -f "$T/stuck.pid"
  if [ "$how" != "$sig" ]; then
    printf '#!/bin/sh\ntrap "" TERM HUP\necho $$ >"%s"\nexec /bin/sleep 1000\n' "$T/stuck.pid" >"$STUBS/whoami"
  else
    printf '#!/bin/sh\necho $$ >"%s"\nexec /bin/sleep 1000\n' "$T/stuck.pid" >"$STUBS/whoami"
  fi
  chmod +x "$STUBS/whoami"
  start_stuck_run --nouwu
  start=$(now_ms)
  kill -"$sig" "$run"
  wait "$run"
  RC=$?
  MS=$(($(now_ms) - start))
  expect_rc $((128 + $(kill -l "$sig")))
  expect_true "whoami ends with the run (SIG$sig, $how)" gone "$T/stuck.pid"
  expect_true "the run ends within 1 s of SIG$sig ($MS ms)" test "$MS" -lt 1000
done
fs_end

fs_begin daemon-in-a-session-of-its-own
# lspci starts a daemon in a new session (setsid -f), out of reach of its group's kill and of the parent-death
# signal, and ends. It is gone when the run ends, and when a signal the run catches ends it (here while whoami,
# the next program, still runs).
fs_colors "$DEFAULT_COLORS"
for end in normal TERM; do
  rm -f "$T/daemon.pid" "$T/stuck.pid"
  cat >"$STUBS/lspci" <<EOF2
#!/bin/sh
/usr/bin/setsid -f /bin/sh -c 'echo \$\$ >"$T/daemon.new"; /bin/mv "$T/daemon.new" "$T/daemon.pid"; exec /bin/sleep 1000' \
  </dev/null >/dev/null 2>&1
while [ ! -s "$T/daemon.pid" ]; do /bin/sleep 0.01; done
echo '00:02.0 VGA compatible controller: Example Graphics 7 (rev 0c)'
EOF2
  chmod +x "$STUBS/lspci"
  if [ "$end" = normal ]; then
    fs_conf 'infoln * GPU'
    fs_run_once --noascii --nouwu
    expect_rc 0
    expect_stdout "  Example Graphics 7${RST}"$'\n'
  else
    fs_conf $'infoln * GPU\ninfoln * username'
    printf '#!/bin/sh\necho $$ >"%s"\nexec /bin/sleep 1000\n' "$T/stuck.pid" >"$STUBS/whoami"
    chmod +x "$STUBS/whoami"
    start_stuck_run --nouwu
    kill -TERM "$run"
    wait "$run"
    RC=$?
    expect_rc 143
    expect_true "whoami ends with the run" gone "$T/stuck.pid"
  fi
  expect_true "the daemon lspci left started" test -s "$T/daemon.pid"
  expect_true "the daemon lspci left is gone when the run ends ($end)" gone "$T/daemon.pid"
done
fs_end
