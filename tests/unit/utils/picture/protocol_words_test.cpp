// The manual page and the three completions offer exactly the "--picture=" words of the protocol table.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "../../source_file.h"
#include "utils/picture/protocols.h"

namespace utils::picture {
namespace {

std::set<std::string> split(const std::string& list) {
  std::set<std::string> words;
  std::istringstream in(list);
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

// The words one regular expression's first group lists, blank-separated, on the one line it matches.
std::set<std::string> listed(const std::string& path, const std::string& pattern) {
  const std::string text = sourceFile(path);
  std::smatch m;
  EXPECT_TRUE(std::regex_search(text, m, std::regex(pattern))) << path << ": no " << pattern;
  return m.empty() ? std::set<std::string>{} : split(m[1]);
}

// The words the manual page's paragraph of "--picture=" sets in bold (.B word, .BR word ,).
std::set<std::string> manualWords() {
  const std::string text = sourceFile("man/fluffyscan.1");
  const size_t begin = text.find(".BI \\-\\-picture= protocol\n");
  EXPECT_NE(begin, std::string::npos);
  if (begin == std::string::npos) return {};
  const size_t end = text.find("\n.TP\n", begin);
  std::istringstream in(text.substr(begin, end - begin));
  std::set<std::string> words;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string macro, word;
    if (fields >> macro >> word && (macro == ".B" || macro == ".BR")) words.insert(word);
  }
  return words;
}

TEST(PictureWords, TheManualAndTheCompletionsListTheTable) {
  std::set<std::string> table;
  for (std::string_view word : pictureWords()) table.emplace(word);
  EXPECT_EQ(manualWords(), table) << "man/fluffyscan.1";
  EXPECT_EQ(listed("completions/fluffyscan.bash", R"re(\[picture\]="([^"]*)")re"), table) << "bash";
  EXPECT_EQ(listed("completions/_fluffyscan", R"re('--picture=-\[[^\]]*\]:protocol:\(([^)]*)\))re"), table) << "zsh";
  EXPECT_EQ(listed("completions/fluffyscan.fish", R"re(-l picture -x -a '([^']*)')re"), table) << "fish";
}

}  // namespace
}  // namespace utils::picture
