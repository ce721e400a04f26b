// Option lists: the input split at zero bytes into arguments, read with a fixed user name.
#include "utils/args/args.h"

#include <string>
#include <vector>

#include "check.h"
#include "sys/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> argv;
  sys::forEachSplit(fuzz::asText(data, size), '\0', [&](std::string_view a) { argv.emplace_back(a); });
  size_t asked = 0;
  utils::args::Options o = utils::args::parseArgs(argv, [&] {
    ++asked;
    return std::string("ann");
  });

  // The last occurrence of a repeated option wins, so each match overwrites the pointer.
  size_t asciiArgs = 0;
  const std::string* lastAscii = nullptr;
  const std::string* lastDistro = nullptr;
  for (const std::string& a : argv) {
    if (a.starts_with("--ascii=")) ++asciiArgs, lastAscii = &a;
    if (a.starts_with("--distro=")) lastDistro = &a;
  }
  // The name is asked for once per "--ascii=" argument, even one without a "~" or one overridden
  // later.
  FUZZ_CHECK(asked == asciiArgs);
  FUZZ_CHECK(o.Customascii == (lastAscii != nullptr));
  if (lastAscii) {
    // Every "~" becomes "/home/ann", and nothing else changes.
    FUZZ_CHECK(o.asciidir.find('~') == std::string::npos);
    // Dropping "--ascii=" takes off 8 bytes and each "~" grows from 1 byte to 9: "--ascii=~/a"
    // gives 11 - 8 + 8 = 11.
    FUZZ_CHECK(o.asciidir.size() == lastAscii->size() - 8 + 8 * fuzz::countOf(*lastAscii, '~'));
  } else {
    FUZZ_CHECK(o.asciidir.empty());
  }
  // A bare "--distro=" still counts as forced, with an empty name.
  FUZZ_CHECK(o.asciiforced == (lastDistro != nullptr));
  FUZZ_CHECK(o.forceddistro == (lastDistro ? lastDistro->substr(9) : std::string()));
  return 0;
}
