// The source tree's own files (the manual page, the completions, the examples), for tests that hold them to
// the tables and the code.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

/// The text of path, relative to the top of the source tree; a file that cannot be read fails the test.
inline std::string sourceFile(const std::string& path) {
  std::ifstream in(std::string(FLUFFYSCAN_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << path;
  return text.str();
}
