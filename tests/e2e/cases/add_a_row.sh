# CONTRIBUTING.md's steps for adding a fact and a package manager, followed in a copy of the tree: a keyword
# ($EDITOR, a text fact) is its fact, its row and its schema member; a package manager that counts as one already
# counted does is its row alone. The copy is built (the schema checked against the tables as it builds), make
# schema writes the generated parts, and the copy's report is valid against the copy's schema, with both new
# keywords in it and in the display.
set -u
SRC=$(cd "$(dirname "$0")/../../.." && pwd)
T=$(mktemp -d "${TMPDIR:-/tmp}/fluffyscan-add-a-row.XXXXXX")
trap 'rm -rf "$T"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# The tree as it is, without build folders.
if git -C "$SRC" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$SRC" && git ls-files -co --exclude-standard -z | xargs -0 tar -cf -) | tar -C "$T" -xf - ||
    fail "could not copy the tree"
else
  tar -C "$SRC" --exclude='./build*' -cf - . | tar -C "$T" -xf - || fail "could not copy the tree"
fi
cd "$T" || exit 1

# A fact: its value and formatters in its facts/ file (a text fact here), its row in the keyword table.
cat >>src/facts/session.h <<'CODE'
namespace facts {
/// The editor keyword: $EDITOR.
std::string editor();
using Editor = TextFact<editor>;
}  // namespace facts
CODE
cat >>src/facts/session.cpp <<'CODE'
namespace facts {
std::string editor() { return std::string(sys::envOrEmpty("EDITOR")); }
}  // namespace facts
CODE
sed -i 's|      row<Wm>("wm"),|&\n      row<Editor>("editor"),|' src/app/keywords.cpp
grep -q 'row<Editor>' src/app/keywords.cpp || fail "the keyword table has no row<Wm> line to add after"
# Its documentation: the schema member (description and type).
python3 - <<'CODE' || fail "could not add the schema member"
import json
p = "docs/fluffyscan.schema.json"
s = json.load(open(p))
s["properties"]["editor"] = {"description": "$EDITOR.", "$ref": "#/$defs/text"}
open(p, "w").write(json.dumps(s, indent=2, ensure_ascii=False) + "\n")
CODE

# A package manager: its row, counted as eopkg counts (one folder per package).
sed -i 's|    {"eopkg", "packagesEopkg", "/var/lib/eopkg/package", countEopkg},|&\n    {"zzpm", "packagesZzpm", "/var/lib/zzpm/package", countEopkg},|' \
  src/facts/packages.h
grep -q packagesZzpm src/facts/packages.h || fail "the package-manager table has no eopkg row to add after"

# Built without the rest of the suite; the first build stops at the schema check, make schema writes it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFLUFFYSCAN_TESTS=OFF >build.log 2>&1 || fail "configure: $(tail -5 build.log)"
if cmake --build build -j 4 >>build.log 2>&1; then
  fail "the build took a schema without the new package manager"
fi
grep -q 'does not agree with the keyword and package-manager tables' build.log || fail "build: $(tail -5 build.log)"
cmake --build build -j 4 --target schema >>build.log 2>&1 || fail "make schema: $(tail -5 build.log)"
cmake --build build -j 4 >>build.log 2>&1 || fail "build after make schema: $(tail -5 build.log)"
python3 -c '
import json, sys
s = json.load(open("docs/fluffyscan.schema.json"))
sys.exit(0 if "packagesZzpm" in s["required"] and "editor" in s["required"] and "zzpm" in
         s["properties"]["packages"]["required"] else 1)' || fail "make schema did not add the new keywords"

# The report of the copy: valid against the copy's schema, with exactly its members, and the new keywords in it.
BIN=$T/build/src/fluffyscan
env -i HOME="$T" EDITOR=nano PATH=/usr/bin:/bin "$BIN" --json >report.json || fail "--json failed"
python3 tests/e2e/json/check.py docs/fluffyscan.schema.json report.json >check.log 2>&1 ||
  fail "the report against the schema: $(head -5 check.log)"
python3 -c 'import json,sys; r = json.load(open(sys.argv[1])); sys.exit(0 if r["editor"] == "nano" and "packagesZzpm" in r and "zzpm" in r["packages"] else 1)' \
  report.json || fail "the report lacks the new keywords: $(cat report.json)"
mkdir -p "$T/.config/fluffyscan"
printf 'red 255 0 0\n' >"$T/.config/fluffyscan/colors"
printf 'infoln red editor\ninfoln red packagesZzpm\n' >"$T/.config/fluffyscan/conf"
shown=$(env -i HOME="$T" EDITOR=nano PATH=/usr/bin:/bin "$BIN" --noascii --nouwu)
[ "$shown" = $'  \x1b[38:2::255:0:0mnano\x1b[0m\n  \x1b[38:2::255:0:0m0\x1b[0m' ] || fail "display: $(printf '%q' "$shown")"
echo "ok: a fact and a package manager added by their rows, code and documentation alone"
