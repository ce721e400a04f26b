/*
 * Checks how the text tmux prints for its passthrough option becomes yes, no or no answer.
 */
#include "utils/terminal/probe.h"

#include <gtest/gtest.h>

namespace utils::terminal {
namespace {

TEST(PassthroughAllowed, TmuxsValuesAndAnythingElse) {
  struct Case {
    const char* printed;
    // Empty for unrecognised text; "onx" shows that the whole word must match, with or without a
    // line feed.
    std::optional<bool> allowed;
  };
  for (const Case& c :
       {Case{"on\n", true}, Case{"all\n", true}, Case{"off\n", false}, Case{"off", false}, Case{"", std::nullopt},
        Case{"unknown option: allow-passthrough\n", std::nullopt}, Case{"onx\n", std::nullopt}}) {
    EXPECT_EQ(passthroughAllowed(c.printed), c.allowed) << c.printed;
  }
}

}  // namespace
}  // namespace utils::terminal
