#include "utils/printing/uwu.h"

#include "sys/text.h"

namespace utils::printing {

namespace {

// Case-insensitive search for a lower-case ASCII needle; only ASCII letters change under lower-casing
// in a way that can make or break these needles.
bool containsFolded(std::string_view text, std::string_view needle) {
  if (needle.size() > text.size()) return false;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && sys::lowerAscii(text[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

void appendWord(std::string& out, std::string_view word, std::string& scratch) {
  if (containsFolded(word, "uwu")) {
    out.append(word);
    return;
  }
  scratch.clear();
  sys::appendReplaced(scratch, word, "u", "UwU");
  const bool owo = containsFolded(scratch, "owo");
  for (char c : scratch) {
    if (c == 'o' && owo) {
      out.append("OwO");
    } else if (c == 'r') {
      out.push_back('w');
    } else {
      out.push_back(c);
    }
  }
}

}  // namespace

std::string uwuify(std::string_view message) {
  std::string out;
  out.reserve(message.size() + message.size() / 4);
  std::string scratch;
  bool first = true;
  sys::forEachSplit(message, ' ', [&](std::string_view word) {
    if (!first) out.push_back(' ');
    first = false;
    appendWord(out, word, scratch);
  });
  return out;
}

}  // namespace utils::printing
