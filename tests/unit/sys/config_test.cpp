/*
 * Checks that a path loses its last element and that config files lie under HOME, or under the
 * root without it.
 */
#include "sys/config.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sys {
namespace {

TEST(ParentDir, DropsTheLastElement) {
  EXPECT_EQ(parentDir("/h/.config/fluffyscan/conf"), "/h/.config/fluffyscan");
  EXPECT_EQ(parentDir("/.config/fluffyscan/conf"), "/.config/fluffyscan");
}

TEST(ConfigFile, UnderHomeOrTheRoot) {
  const char* saved = std::getenv("HOME");
  // Copied at once, because setenv may invalidate what getenv returned.
  std::string old = saved ? saved : "";
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(configFile("colors"), "/h/.config/fluffyscan/colors");
  ::unsetenv("HOME");
  EXPECT_EQ(configFile("conf"), "/.config/fluffyscan/conf");
  if (saved) ::setenv("HOME", old.c_str(), 1);
}

}  // namespace
}  // namespace sys
