#include "app/keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "facts/packages.h"
#include "utils/printing/state.h"

namespace app {
namespace {

// A second row of the same name would never be reached: the first one wins.
TEST(Keywords, NamesAreUnique) {
  std::set<std::string_view> seen;
  for (const Keyword& k : keywords()) EXPECT_TRUE(seen.insert(k.name).second) << k.name;
}

TEST(Keywords, EveryPackageManagerHasItsKeyword) {
  for (const facts::PackageManager& m : facts::packageManagers()) {
    const Keyword* k = findKeyword(m.keyword);
    ASSERT_NE(k, nullptr) << m.keyword;
    EXPECT_TRUE(k->json) << m.keyword;
  }
}

// An unknown keyword is reported, and nothing reaches the display: no logo cell, no piece.
TEST(Keywords, UnknownIsReportedAndShowsNothing) {
  std::string out, err;
  utils::printing::RunState state([&](std::string_view t) { out += t; }, [&](std::string_view t) { err += t; });
  for (const char* name : {"nosuch", " hostname", "Hostname", "memory"}) printInfo(state, "blue", name);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "{UNKNOWN KEYWORD}{UNKNOWN KEYWORD}{UNKNOWN KEYWORD}{UNKNOWN KEYWORD}");
}

}  // namespace
}  // namespace app
