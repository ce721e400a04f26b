#include "facts/gpu.h"

#include <gtest/gtest.h>

namespace facts {
namespace {

TEST(ParseGPUs, NamesBetweenColonAndParenthesis) {
  struct Case {
    const char* lspci;
    const char* gpus;
  } cases[] = {
      {"00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02) (prog-if 00 [VGA "
       "controller])\n",
       "Intel Corporation HD Graphics 620"},
      {"00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02)\n"
       "\tSubsystem: Dell Device 07a0\n"
       "01:00.0 VGA compatible controller: NVIDIA Corporation GP107M (rev a1)\n",
       "Intel Corporation HD Graphics 620NVIDIA Corporation GP107M"},
      {"00:1f.3 Audio device: Intel (rev 21)\n", ""},
      {"", ""},
      {"00:02.0 VGA controller: Name without revision\n", "Name without revision"},
      {"VGA with no colon (x)\n", ""},
      {"00:02.0 VGA (x): Name (rev 1)\n", "Name"},  // the " (" is looked for after the ": "
      {"VGA: ", ""},
      {"\tKernel driver in use: i915 (VGA)\n", "i915"},  // "VGA" anywhere in the line counts
      {"00:00.0 Host bridge: Intel Corporation (rev 02)\n00:02.0 VGA compatible controller: Intel HD 620 (rev 02)",
       "Intel HD 620"},  // no final line feed
      {"VGA: Matrox G200\n", "Matrox G200"},
      {"VGA compatible controller without a name\n", ""},
      {"VGA: Two  blanks (rev 1)", "Two  blanks"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatGPUs(parseGPUs(c.lspci)), c.gpus) << c.lspci;
}

// Each adapter is an item of its own, an empty name too; only the display runs them together.
TEST(ParseGPUs, OneItemPerAdapter) {
  EXPECT_EQ(parseGPUs("VGA: A (rev 1)\nAudio: x\nVGA: B\nVGA:  (x)\n"), (std::vector<std::string>{"A", "B", ""}));
  EXPECT_TRUE(parseGPUs("Audio: x\n").empty());
}

}  // namespace
}  // namespace facts
