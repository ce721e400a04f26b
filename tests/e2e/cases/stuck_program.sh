# An outside program that holds the run: it alone costs its time limit and no longer, what it printed by then
# counts, and it is killed. The binary is the test build, whose limit is FLUFFYSCAN_PROGRAM_LIMIT_MS (the installed
# program's is 10 seconds). One program per test, so the three waits run side by side.
# variants: whoami uname lspci
. "$(dirname "$0")/../harness.sh"
. "$(dirname "$0")/../hostile.sh"

stuck=${1:?which program is stuck: whoami, uname or lspci}
limit=${FLUFFYSCAN_PROGRAM_LIMIT_MS:?set FLUFFYSCAN_PROGRAM_LIMIT_MS to the time limit of the binary under test}
fs_begin "stuck-$stuck"
fs_colors "$DEFAULT_COLORS"
fs_conf $'info * username\nprint * @\ninfoln * hostname\ninfoln * GPU'
fs_stub whoami $'ann\n'
fs_stub uname $'box\n'
fs_stub lspci ''
case $stuck in
  # never ends, having printed nothing
  whoami) printf '#!/bin/sh\necho $$ >"%s"\nexec /bin/sleep 1000\n' "$T/stuck.pid" >"$STUBS/whoami" ;;
  # ends at once, but leaves a child in the background that holds the output pipe
  uname) printf '#!/bin/sh\necho box\n/bin/sleep 1000 &\necho $! >"%s"\n' "$T/stuck.pid" >"$STUBS/uname" ;;
  # prints its answer, then never ends
  lspci)
    printf '#!/bin/sh\necho "00:02.0 VGA compatible controller: Stuck GPU (rev 01)"\necho $$ >"%s"\nexec /bin/sleep 1000\n' \
      "$T/stuck.pid" >"$STUBS/lspci"
    ;;
  *) fs_fail "no such stuck program: $stuck" ;;
esac
fs_timed --nouwu
expect_rc 0
user=ann host=box gpu=
case $stuck in whoami) user= ;; lspci) gpu='Stuck GPU' ;; esac
expect_stdout "$(cell 0)${user}${RST}@${RST}${host}${RST}
$(cell 1)${gpu}${RST}
$(cat_rows 2)
"
expect_stderr ''
echo "run with a stuck $stuck: $MS ms"
expect_true "a stuck $stuck ends the run after its $limit ms, within a second more ($MS ms)" \
  test "$MS" -ge $((limit - 100)) -a "$MS" -lt $((limit + 1000))
expect_true "the stuck $stuck is killed" gone "$T/stuck.pid"
fs_end
