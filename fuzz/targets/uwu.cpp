// The uwu transform: word by word, blanks kept, only u, o and r rewritten.
#include "utils/printing/uwu.h"

#include <string>

#include "check.h"

namespace {

bool containsFoldedUwu(std::string_view word) {
  for (size_t i = 0; i + 3 <= word.size(); ++i) {
    auto l = [&](size_t k) { return word[i + k] | 0x20; };
    if (l(0) == 'u' && l(1) == 'w' && l(2) == 'u') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = fuzz::asText(data, size);
  const std::string out = utils::printing::uwuify(in);
  FUZZ_CHECK(fuzz::countOf(out, ' ') == fuzz::countOf(in, ' '));
  FUZZ_CHECK(out.size() >= in.size());

  // Walk the words of both side by side.
  size_t a = 0, b = 0;
  for (;;) {
    size_t ae = in.find(' ', a), be = out.find(' ', b);
    std::string_view wi = std::string_view(in).substr(a, ae == std::string_view::npos ? ae : ae - a);
    std::string_view wo = std::string_view(out).substr(b, be == std::string::npos ? be : be - b);
    if (containsFoldedUwu(wi) || wi.find_first_of("uor") == std::string_view::npos) {
      FUZZ_CHECK(wi == wo);
    } else {
      FUZZ_CHECK(wo.find('r') == std::string_view::npos);
      FUZZ_CHECK(fuzz::countOf(wo, 'u') == 0);
      // Each u grows by two; the o's grow by two each, all of them or none.
      const size_t base = wi.size() + 2 * fuzz::countOf(wi, 'u'), o = fuzz::countOf(wi, 'o');
      FUZZ_CHECK(wo.size() == base || (o > 0 && wo.size() == base + 2 * o));
      FUZZ_CHECK(fuzz::countOf(wo, 'o') == (wo.size() == base ? o : 0));
    }
    FUZZ_CHECK((ae == std::string_view::npos) == (be == std::string::npos));
    if (ae == std::string_view::npos) break;
    a = ae + 1;
    b = be + 1;
  }
  return 0;
}
