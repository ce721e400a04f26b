# The program's writable data, by its symbols: nothing of its own namespaces lies in .data or .bss (or their
# thread-local twins) but the signal-handler state that src/sys/signals.h names. A variable made process-wide
# again, or a constant that needs code to build at start-up (a std::string, a map), shows up here.
set -u
BIN=${FLUFFYSCAN_BIN:?set FLUFFYSCAN_BIN to the binary under test}
SRC=$(cd "$(dirname "$0")/../../.." && pwd)
command -v objdump >/dev/null || { echo "FAILED: objdump (binutils) is needed"; exit 1; }

# The names the header lists: the words after each file name on its "//   FILE.cpp  NAMES  why" lines.
allowed=$(sed -n 's|^//   [a-z_]*\.cpp  *\(.*\)|\1|p' "$SRC/src/sys/signals.h" | sed 's/  .*//' | tr ',' '\n' |
  sed 's/^ *//; s/ *$//; s/^startProgram()//; s/^:://' | grep .)
[ -n "$allowed" ] || { echo "FAILED: no names found in src/sys/signals.h"; exit 1; }

# A symbol line is "ADDRESS FLAGS SECTION<tab>SIZE NAME", its flags seven columns wide and partly blank (a
# thread-local variable has no O among them), so the section is the last word before the tab.
found=$(objdump -t -C "$BIN" |
  awk -F'\t' 'NF >= 2 { n = split($1, f, " "); s = f[n]
    if (s == ".data" || s == ".bss" || s == ".tdata" || s == ".tbss") { sub(/^[0-9a-f]+ +/, "", $2); print $2 } }' |
  grep -E '^(guard variable for )?(app|asciiarts|data|facts|images|sys|utils)::' |
  grep -vE '^(typeinfo|vtable)' | sort -u)
[ -n "$found" ] || { echo "FAILED: no symbols of the program's own found in $BIN (stripped?)"; exit 1; }

bad=0
while IFS= read -r symbol; do
  # The variable's own name: the last part after "::", its function's arguments and "guard variable for" gone.
  name=${symbol##*::}
  if ! grep -qxF "$name" <<<"$allowed"; then
    echo "writable data not named in src/sys/signals.h: $symbol"
    bad=1
  elif [[ $symbol != sys::* && $symbol != "guard variable for sys::"* ]]; then
    echo "signal-handler state outside sys/: $symbol"
    bad=1
  fi
done <<<"$found"
[ "$bad" -eq 0 ] || exit 1
echo "ok: $(wc -l <<<"$found") writable symbols, all named in src/sys/signals.h"
