#include "sys/spawn.h"

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(WithoutLineFeeds, RemovesEveryLineFeed) {
  EXPECT_EQ(withoutLineFeeds("box\n"), "box");
  EXPECT_EQ(withoutLineFeeds("a\nb\r\n"), "ab\r");
}

}  // namespace
}  // namespace sys
