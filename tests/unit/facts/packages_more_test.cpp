// The parsers of the package managers beyond the first six.
#include <gtest/gtest.h>

#include "facts/packages.h"

namespace facts {
namespace {

// An entry is one top-level element, however much it nests. The first Nix entry holds the inner
// sets meta and out, yet both entries together count 2.
TEST(CountNixManifest, EntriesOfBothFormats) {
  const char* nix =
      R"([ { meta = { }; name = "alpha-1.0"; out = { outPath = "/nix/store/q8-alpha-1.0"; }; outputs = [ "out" ];)"
      R"( system = "x86_64-linux"; type = "derivation"; } { name = "beta"; type = "derivation"; } ])";
  EXPECT_EQ(countNixManifestNix(nix), 2u);
  EXPECT_EQ(countNixManifestNix("[ ]"), 0u);
  const char* json =
      R"({"elements":[{"active":true,"storePaths":["/nix/store/q8-alpha"]},{"active":true,"storePaths":[]}],"version":2})";
  // An element with an empty storePaths list still counts.
  EXPECT_EQ(countNixManifestJson(json), 2u);
  // Here elements is an object keyed by name instead of an array, and its members are counted.
  EXPECT_EQ(countNixManifestJson(R"({"elements":{"hello":{"storePaths":["/x"]}},"version":3})"), 1u);
  EXPECT_EQ(countNixManifestJson(""), 0u);
}

// Only the string that belongs to a state key counts: bash and zlib do, "unpacked" does not, and
// neither does the "installed" under note.
TEST(CountXbpsInstalled, StateInstalledOnly) {
  const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>bash</key>
	<dict>
		<key>pkgver</key>
		<string>bash-5.2.21_1</string>
		<key>state</key>
		<string>installed</string>
	</dict>
	<key>broken</key>
	<dict>
		<key>state</key>
		<string>unpacked</string>
	</dict>
	<key>zlib</key>
	<dict><key>state</key><string>installed</string></dict>
	<key>note</key>
	<string>installed</string>
</dict>
</plist>
)";
  EXPECT_EQ(countXbpsInstalled(plist), 2u);
  // A state key with no string after it must end the search without a count.
  EXPECT_EQ(countXbpsInstalled("<key>state</key>"), 0u);
}

// Nested propagated inputs are not entries, so python-y is left out. Brackets inside strings must
// not change the depth, even after an escaped quote. A manifest cut short gives 0 although its
// first entry is complete, so no partial count is reported.
TEST(CountGuixManifest, TopLevelEntries) {
  struct Case {
    const char* what;
    const char* text;
    uint64_t count;
  } cases[] = {
      {"two, one with a propagated input",
       R"((manifest (version 4) (packages (("hello" "2.12.1" "out" "/gnu/store/a-hello-2.12.1" (propagated-inputs ()))
 ("python-x" "1.0" "out" "/gnu/store/b-python-x" (propagated-inputs (("python-y" "2.0" "out" "/gnu/store/c"
 (propagated-inputs ()) (search-paths ())))) (search-paths ()) (properties ()))))))",
       2},
      {"none", "(manifest (version 3) (packages ()))", 0},
      {"brackets inside strings and comments",
       "; a profile\n(manifest (version 3) (packages ((\"a(\" \"1\" \"out\" \"/gnu/store/x\") (\"b\\\")\" \"1\" "
       "\"out\" "
       "\"/gnu/store/y\"))))",
       2},
      {"not a manifest", "(packages ((\"a\")))", 0},
      {"cut short", "(manifest (version 3) (packages ((\"a\" \"1\")", 0},
      {"unbalanced", "))", 0},
      {"empty", "", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(countGuixManifest(c.text), c.count) << c.what;
}

}  // namespace
}  // namespace facts
