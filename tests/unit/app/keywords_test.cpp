#include "app/keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "facts/packages.h"

namespace app {
namespace {

// A second row of the same name would never be reached: the first one wins.
TEST(Keywords, NamesAreUniqueAndEachHasADisplay) {
  std::set<std::string_view> seen;
  for (const Keyword& k : keywords()) {
    EXPECT_TRUE(seen.insert(k.name).second) << k.name;
    EXPECT_TRUE(k.display) << k.name;
  }
}

TEST(Keywords, EveryPackageManagerHasItsKeyword) {
  for (const facts::PackageManager& m : facts::packageManagers()) {
    const Keyword* k = findKeyword(m.keyword);
    ASSERT_NE(k, nullptr) << m.keyword;
    EXPECT_TRUE(k->json) << m.keyword;
  }
  EXPECT_EQ(findKeyword("Hostname"), nullptr);
  EXPECT_EQ(findKeyword(" hostname"), nullptr);
}

}  // namespace
}  // namespace app
