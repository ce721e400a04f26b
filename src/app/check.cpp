#include "app/check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "app/command_check.h"
#include "app/commands.h"
#include "app/keywords.h"
#include "app/layout.h"
#include "images/load.h"
#include "sys/config.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/text.h"
#include "utils/printing/colors.h"
#include "utils/printing/format.h"

namespace app {

namespace {

constexpr std::string_view kActions[] = {"print", "println", "info", "infoln", "run", "runln"};

// text in double quotes, made safe for the terminal; a long one cut short, as a line of megabytes helps nobody.
std::string quoted(std::string_view text) {
  constexpr size_t kShown = 60;
  std::string q = "\"";
  q += sys::safeForTerminal(text.substr(0, kShown));
  q += text.size() > kShown ? "...\"" : "\"";
  return q;
}

template <typename List>
bool holds(const List& list, std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  sys::forEachSplit(text, sep, [&](std::string_view piece) { pieces.push_back(piece); });
  return pieces;
}

// Past this many edits a word is another word: one in a short word, two in a longer one.
constexpr size_t kMaxEdits = 2;

/// The closest spelling found so far, and its distance.
struct Nearest {
  std::optional<std::string_view> word;
  size_t distance;
};

// Nothing found yet: one edit allowed in a short word, two in a longer one; more than that is another word.
Nearest nearestTo(std::string_view word) { return {std::nullopt, (word.size() <= 4 ? size_t{1} : kMaxEdits) + 1}; }

/// A list of words to look a word up in, exactly, or by the closest spelling with letter case ignored.
///
/// The distance is the optimal string alignment one: insertions, deletions, substitutions and swaps of two
/// neighbours. The words are kept sorted with letter case ignored, so that words beginning alike form the
/// nodes of a tree: the distance table gets one row a node rather than one a word, only its cells near the
/// diagonal (no farther than the edits allowed), and a branch is left once every cell of its row is past
/// them. 100 unknown tokens against a million colour names took 20 s one name after another.
class Speller {
 public:
  /// words in the order they were written: of equally close ones the first is suggested.
  explicit Speller(std::vector<std::string_view> words);
  /// Whether word is one of the words, letter case included.
  bool contains(std::string_view word) const;
  /// best becomes the word closest to word when that is closer than best and closer than its own length.
  void closer(std::string_view word, Nearest& best) const;

 private:
  /// The number of words.
  size_t size() const { return orders_.size(); }
  /// The sorted word i in lower case, and its length.
  std::string_view lower(size_t i) const { return std::string_view(lowered_).substr(starts_[i], length(i)); }
  size_t length(size_t i) const { return starts_[i + 1] - starts_[i]; }
  /// The letter at d of sorted word i, which must be within it.
  unsigned char letter(size_t i, size_t d) const {
    return d < 8 ? static_cast<unsigned char>(heads_[i] >> (56 - 8 * d))
                 : static_cast<unsigned char>(lowered_[starts_[i] + d]);
  }
  /// The first i of [from, to) for which holds(i) is false, holds being true for a leading run of them.
  template <typename Holds>
  static size_t firstNot(size_t from, size_t to, Holds holds) {
    while (from < to) {
      const size_t mid = from + (to - from) / 2;
      if (holds(mid)) {
        from = mid + 1;
      } else {
        to = mid;
      }
    }
    return from;
  }

  std::vector<std::string_view> words_;
  // The words sorted by their lower case, then by their place in words_, in three arrays, so that a search
  // mostly reads the first (a million words: 8 MB where whole entries took 32).
  std::vector<uint64_t> heads_;   ///< the first 8 bytes of each, most significant first, 0 past its end
  std::vector<uint32_t> starts_;  ///< where each begins in lowered_, and one past the last
  std::vector<uint32_t> orders_;  ///< each one's place in words_
  std::string lowered_;           ///< the words in lower case, one after another
};

std::string lowered(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = sys::lowerAscii(c);
  return lower;
}

Speller::Speller(std::vector<std::string_view> words) : words_(std::move(words)) {
  // Places and lengths take 32 bits: past 4 GiB of words (no file holds that many), the rest are left out.
  size_t bytes = 0, count = 0;
  for (; count < words_.size() && count < UINT32_MAX && words_[count].size() <= UINT32_MAX - bytes; ++count)
    bytes += words_[count].size();
  words_.resize(count);
  struct Entry {
    uint64_t head;
    uint32_t start, length, order;  ///< the word in lowered, and its place in words_
  };
  std::string lowered;
  lowered.reserve(bytes);
  for (std::string_view w : words_)
    for (char c : w) lowered += sys::lowerAscii(c);
  std::vector<Entry> sorted;
  sorted.reserve(count);
  uint32_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const auto length = static_cast<uint32_t>(words_[i].size());
    uint64_t head = 0;
    for (size_t k = 0; k < 8; ++k) head = head << 8 | (k < length ? static_cast<unsigned char>(lowered[at + k]) : 0);
    sorted.push_back({head, at, length, i});
    at += length;
  }
  const std::string_view all(lowered);
  // The heads decide most comparisons of a sort of a million words without reading the words themselves.
  std::sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
    if (a.head != b.head) return a.head < b.head;
    const int order = all.substr(a.start, a.length).compare(all.substr(b.start, b.length));
    return order < 0 || (order == 0 && a.order < b.order);
  });
  // Laid out again in sorted order, so that a search reads the words in the order it walks them.
  heads_.reserve(count);
  starts_.reserve(count + 1);
  orders_.reserve(count);
  lowered_.reserve(bytes);
  for (const Entry& e : sorted) {
    heads_.push_back(e.head);
    starts_.push_back(static_cast<uint32_t>(lowered_.size()));
    orders_.push_back(e.order);
    lowered_ += all.substr(e.start, e.length);
  }
  starts_.push_back(static_cast<uint32_t>(lowered_.size()));
}

bool Speller::contains(std::string_view word) const {
  const std::string lower = lowered(word);
  size_t i = firstNot(0, size(), [&](size_t k) { return this->lower(k) < lower; });
  for (; i < size() && this->lower(i) == lower; ++i)
    if (words_[orders_[i]] == word) return true;
  return false;
}

// The band of the spelling-distance table that the walk keeps for one word: a node's row holds the distances of
// its first d letters to the word's first j letters for j from d - edits to d + edits, at [j - d + edits];
// columns left of 0 or right of the word's end count as past.
class Band {
 public:
  using Row = std::array<uint8_t, 2 * kMaxEdits + 1>;

  Band(std::string_view word, size_t edits)
      : word_(word), edits_(edits), width_(2 * edits + 1), past_(static_cast<uint8_t>(edits + 1)) {}

  size_t edits() const { return edits_; }
  /// The row of the empty beginning, and the one above it.
  Row first() const {
    Row row{};
    for (size_t i = 0; i < width_; ++i) {
      const size_t j = i - edits_;  // wraps below column 0, which then counts as past
      row[i] = j <= std::min(word_.size(), edits_) ? static_cast<uint8_t>(j) : past_;
    }
    return row;
  }
  Row none() const {
    Row row{};
    row.fill(past_);
    return row;
  }

  /// The row after row for one more letter c, the node's own last letter being last and its parent's row
  /// above; whether any cell of it is within the edits allowed.
  bool extend(const Row& row, const Row& above, size_t d, char last, char c, Row& out) const {
    const size_t e = d + 1;
    bool near = false;
    for (size_t i = 0; i < width_; ++i) {
      out[i] = past_;
      if (e + i < edits_ || e + i - edits_ > word_.size()) continue;
      const size_t j = e + i - edits_;
      size_t v = past_;
      if (j == 0) {
        v = e;
      } else {
        if (i + 1 < width_) v = std::min<size_t>(v, row[i + 1] + 1);
        if (i > 0) v = std::min<size_t>(v, out[i - 1] + 1);
        v = std::min<size_t>(v, row[i] + (c == letter(j - 1) ? 0 : 1));
        if (e >= 2 && j >= 2 && c == letter(j - 2) && last == letter(j - 1)) v = std::min<size_t>(v, above[i] + 1);
      }
      out[i] = static_cast<uint8_t>(std::min<size_t>(v, past_));
      near = near || out[i] < past_;
    }
    return near;
  }

  /// The distance of a word of d letters, whose row is row, to the whole word; nothing when their lengths
  /// differ by more than the edits.
  std::optional<size_t> distance(size_t d, const Row& row) const {
    const size_t n = word_.size();
    if (n + edits_ < d || n > d + edits_) return std::nullopt;
    return row[n + edits_ - d];
  }
  /// Whether some cell of row has an edit left, so that any letter may follow.
  bool anyLetter(const Row& row) const {
    return *std::min_element(row.begin(), row.begin() + static_cast<ptrdiff_t>(width_)) < edits_;
  }
  /// The letters of the word within the band at depth d, sorted, each once: with no edit left, only these can
  /// follow, matched or swapped (the band's left cell holds at least the edits, as the lengths differ by that).
  std::string lettersAt(size_t d) const {
    const size_t low = d > edits_ ? d - edits_ : 0, high = std::min(word_.size(), d + edits_ + 1);
    std::string letters;
    for (size_t k = low; k < high; ++k) letters += letter(k);
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    return letters;
  }

 private:
  char letter(size_t j) const { return sys::lowerAscii(word_[j]); }

  std::string_view word_;
  size_t edits_, width_;
  uint8_t past_;  ///< a cell's value once it is past the edits allowed
};

void Speller::closer(std::string_view word, Nearest& best) const {
  if (best.distance == 0 || size() == 0) return;
  const Band band(word, std::min(best.distance - 1, kMaxEdits));
  struct Node {
    size_t from, to, depth;  ///< the sorted words [from, to), which share their first depth letters
    Band::Row row, above;
  };
  std::vector<Node> pending = {{0, size(), 0, band.first(), band.none()}};
  std::optional<size_t> found;  // the order of the word closest so far
  size_t foundDistance = 0;
  // Sorted word i ends at depth d with row: is it the closest yet?
  auto consider = [&](size_t i, size_t d, const Band::Row& row) {
    const std::optional<size_t> distance = band.distance(d, row);
    if (distance && *distance <= band.edits() && *distance < d &&
        (!found || *distance < foundDistance || (*distance == foundDistance && orders_[i] < *found))) {
      found = orders_[i];
      foundDistance = *distance;
    }
  };
  while (!pending.empty()) {
    const Node node = pending.back();
    pending.pop_back();
    const size_t d = node.depth;
    // The words that end here come first, the earliest written of them first.
    size_t child =
        length(node.from) == d ? firstNot(node.from, node.to, [&](size_t i) { return length(i) == d; }) : node.from;
    if (child > node.from) consider(node.from, d, node.row);
    const char last = d > 0 ? static_cast<char>(letter(node.from, d - 1)) : '\0';
    auto visit = [&](size_t first, size_t end) {
      Node next{first, end, d + 1, {}, node.row};
      if (band.extend(node.row, node.above, d, last, static_cast<char>(letter(first, d)), next.row))
        pending.push_back(next);
    };
    if (band.anyLetter(node.row)) {
      while (child < node.to) {
        const unsigned char c = letter(child, d);
        const size_t end = firstNot(child, node.to, [&](size_t i) { return letter(i, d) == c; });
        visit(child, end);
        child = end;
      }
    } else {
      // Only the children whose letter the band can still match are looked up; the others are never visited.
      for (char c : band.lettersAt(d)) {
        const auto u = static_cast<unsigned char>(c);
        const size_t first = firstNot(child, node.to, [&](size_t i) { return letter(i, d) < u; });
        const size_t end = firstNot(first, node.to, [&](size_t i) { return letter(i, d) == u; });
        if (first != end) visit(first, end);
      }
    }
  }
  if (found && foundDistance < best.distance) best = {words_[*found], foundDistance};
}

std::string didYouMean(const Nearest& near) {
  return near.word ? ": did you mean " + sys::safeForTerminal(*near.word) + "?" : std::string();
}

std::string didYouMean(std::string_view word, const Speller& candidates) {
  Nearest best = nearestTo(word);
  candidates.closer(word, best);
  return didYouMean(best);
}

// Words separated by tabs look separated but are one word here.
std::string tabHint(std::string_view line) {
  return line.find('\t') != std::string_view::npos ? std::string(" (a tab is not a blank)") : std::string();
}

// A colour written in a form other programs take (hex "#rrggbb", components separated by commas) as the
// line that means it here; nothing when rest is in no such form.
std::optional<std::string> colorLineFor(std::string_view name, std::string_view rest) {
  std::vector<uint64_t> values;
  if (rest.size() == 7 && rest[0] == '#') {
    for (size_t i = 1; i < 7; i += 2) {
      auto v = sys::parseUnsigned(rest.substr(i, 2), 16);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
  } else {
    std::string spaced(rest);
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    for (std::string_view piece : split(spaced, ' ')) {
      if (piece.empty()) continue;
      auto v = sys::parseUnsigned(piece);
      if (!v) return std::nullopt;
      values.push_back(*v);
    }
  }
  if (values.size() != 3) return std::nullopt;
  return std::string(name) + " " + std::to_string(values[0]) + " " + std::to_string(values[1]) + " " +
         std::to_string(values[2]);
}

/// What the checks of one line found, as many as the file's limit leaves room for, and one more that only tells
/// that there is more: its wording, and the search for the word meant, are spared.
class Findings {
 public:
  explicit Findings(size_t room) : room_(room) {}
  /// Whether the next problem is reported, so that its text is worth making.
  bool wanted() const { return texts_.size() < room_; }
  /// Whether even a count is past the limit: the rest of the line need not be looked at.
  bool full() const { return texts_.size() > room_; }
  void add(std::string text) {
    if (!full()) texts_.push_back(wanted() ? std::move(text) : std::string());
  }
  std::vector<std::string>& texts() { return texts_; }

 private:
  size_t room_;
  std::vector<std::string> texts_;
};

void checkColorLine(std::string_view line, Findings& found) {
  const std::vector<std::string_view> fields = split(line, ' ');
  const std::string_view name = fields[0];
  const std::string_view rest = line.substr(std::min(line.size(), name.size() + 1));
  if (fields.size() < 4 || rest.find(',') != std::string_view::npos) {
    const auto meant = colorLineFor(name, rest);
    if (meant && rest.starts_with('#')) {
      found.add(quoted(rest) + " is hexadecimal: did you mean " + sys::safeForTerminal(*meant) + "?");
    } else if (meant && rest.find(',') != std::string_view::npos) {
      found.add("the components are separated by commas: did you mean " + sys::safeForTerminal(*meant) + "?");
    } else if (fields.size() < 4) {
      found.add("too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks" + tabHint(line));
    }
    if (fields.size() < 4 || meant) return;
  }
  if (name.empty()) {
    found.add("the colour's name is empty (the line begins with a blank)");
    return;
  }
  for (size_t i = 1; i < 4; ++i) {
    const std::string_view field = fields[i];
    if (field.empty()) {
      found.add("an empty component (two blanks in a row)");
    } else if (auto v = sys::parseSigned(field); !v) {
      found.add("component " + quoted(field) + " is not a decimal number, so it counts as 0");
    } else if (*v < 0 || *v > 255) {
      found.add("component " + std::to_string(*v) + " is outside 0 to 255, which terminals take");
    }
  }
}

std::vector<std::string_view> styleWords() {
  std::vector<std::string_view> words;
  for (const utils::printing::StyleToken& t : utils::printing::kStyleTokens) words.push_back(t.word);
  return words;
}

std::vector<std::string_view> keywordNames() {
  std::vector<std::string_view> names;
  for (const Keyword& k : keywords()) names.push_back(k.name);
  return names;
}

/// The words a layout's lines are checked against, made once for the file.
struct Vocabulary {
  explicit Vocabulary(std::vector<std::string_view> colorNames)
      : colors(std::move(colorNames)),
        styles(styleWords()),
        actions({std::begin(kActions), std::end(kActions)}),
        keywords(keywordNames()),
        keywordList(keywordNames()) {}
  Speller colors;  ///< the colour table's names, in its order
  Speller styles;
  Speller actions;
  Speller keywords;
  std::vector<std::string_view> keywordList;  ///< in the keyword table's order
};

// The tokens of fixed meaning as "a, b or c".
std::string styleList() {
  std::string text;
  const size_t count = std::size(utils::printing::kStyleTokens);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += utils::printing::kStyleTokens[i].word;
  }
  return text;
}

void checkFormat(std::string_view format, const Vocabulary& words, Findings& found) {
  if (format.empty()) {
    found.add("the format is empty (two blanks in a row?): * stands for no styling");
    return;
  }
  sys::forEachSplit(format, '|', [&](std::string_view token) {
    if (found.full()) return;
    if (token.empty()) {
      found.add("an empty format token in " + quoted(format));
    } else if (!words.colors.contains(token) && !utils::printing::findStyleToken(token)) {
      std::string hint;
      if (found.wanted()) {
        // The colour table's names first: one named like a token of fixed meaning takes its place.
        Nearest best = nearestTo(token);
        words.colors.closer(token, best);
        words.styles.closer(token, best);
        hint = didYouMean(best);
        if (hint.empty()) hint = ": not a colour of the colour table, nor " + styleList();
      }
      found.add("unknown format token " + quoted(token) + hint);
    }
  });
}

// Up to three of names that begin with word and go on, letter case ignored, as "a, b or c"; empty when none do.
std::string keywordsBeginningWith(std::string_view word, const std::vector<std::string_view>& names) {
  std::vector<std::string_view> longer;
  for (std::string_view n : names) {
    if (longer.size() < 3 && !word.empty() && n.size() > word.size() &&
        std::equal(word.begin(), word.end(), n.begin(),
                   [](char a, char b) { return sys::lowerAscii(a) == sys::lowerAscii(b); }))
      longer.push_back(n);
  }
  std::string text;
  for (size_t i = 0; i < longer.size(); ++i) {
    if (i > 0) text += i + 1 == longer.size() ? " or " : ", ";
    text += longer[i];
  }
  return text;
}

void checkKeyword(std::string_view rest, const Vocabulary& words, Findings& found) {
  if (findKeyword(rest)) return;
  const std::string_view bare = sys::trimSpace(rest);
  std::string text = "unknown keyword " + quoted(rest);
  if (findKeyword(bare) && rest.starts_with(' ')) {
    text += " (two blanks after the format?): did you mean " + std::string(bare) + "?";
  } else if (findKeyword(bare)) {
    text += " (it ends in a blank): did you mean " + std::string(bare) + "?";
  } else if (std::string hint = didYouMean(bare, words.keywords); !hint.empty()) {
    text += hint;
  } else if (std::string longer = keywordsBeginningWith(bare, words.keywordList); !longer.empty()) {
    text += ": did you mean " + longer + "?";
  } else {
    text += ": info and infoln name a fact, print and println show text";
  }
  found.add(text);
}

void checkStatement(std::string_view line, const Vocabulary& vocabulary, Findings& found) {
  auto s = parseStatement(line);
  if (!s) {
    const std::vector<std::string_view> words = split(line, ' ');
    std::string text = "too few words: a statement is ACTION FORMAT TEXT, separated by single blanks" + tabHint(line);
    // Of two words the second is a format with its text missing, or a text with its format missing.
    if (words.size() == 2 && holds(kActions, words[0]) && !words[1].empty()) {
      Findings formatProblems(0);  // whether there is one, not what it is
      checkFormat(words[1], vocabulary, formatProblems);
      if (formatProblems.texts().empty() || words[1].find('|') != std::string_view::npos) {
        text += ": the text is missing";
      } else {
        text += ": did you mean ";
        text.append(words[0]).append(" * ").append(sys::safeForTerminal(words[1])).append("?");
      }
    }
    found.add(text);
    return;
  }
  if (!holds(kActions, s->action)) {
    std::string hint = didYouMean(s->action, vocabulary.actions);
    if (hint.empty()) hint = ": the actions are print, println, info, infoln, run and runln";
    found.add("unknown action " + quoted(s->action) + hint);
    return;
  }
  checkFormat(s->format, vocabulary, found);
  if (s->action.starts_with("info")) checkKeyword(s->rest, vocabulary, found);
}

// Past this many problems a file is not looked at further: nobody reads more, and a huge broken file (or a
// table of a million colours against a layout of a million unknown tokens) must not cost minutes of spelling.
constexpr size_t kMaxProblems = 100;

// Calls check(line, found) for each line of text that holds more than blanks, a carriage return at its end
// reported and taken off first; gathers what it found with the line's number. A problem past the limit ends
// the check with a line that says so, on its own line: there is one, so the rest is not checked.
// With comments, a line whose first byte is "#" is not looked at.
template <typename Check>
std::vector<Problem> checkLines(std::string_view text, Check check, bool comments = false) {
  std::vector<Problem> problems;
  size_t number = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (comments && line.starts_with('#')) continue;
    Findings found(kMaxProblems - problems.size());
    if (line.ends_with('\r')) {
      found.add("the line ends in a carriage return (a file saved with CRLF line ends?)");
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(' ') != std::string_view::npos) check(line, found);
    for (std::string& f : found.texts()) {
      if (problems.size() == kMaxProblems) {
        problems.push_back({number, "too many problems: the rest of the file is not checked"});
        return problems;
      }
      problems.push_back({number, std::move(f)});
    }
  }
  return problems;
}

// The problems of one file as "PATH:LINE: what" lines.
std::string describe(const std::string& path, const std::vector<Problem>& problems) {
  std::string out;
  for (const Problem& p : problems)
    out += sys::safeForTerminal(path) + ":" + std::to_string(p.line) + ": " + p.text + "\n";
  return out;
}

/// A file as the check reads it: what a run reads from it, or none, and whether it is absent.
struct CheckedFile {
  std::optional<std::string> text;
  bool absent = false;
};

// What the file at path is when it is not a regular file or a folder ("a FIFO"); empty otherwise.
std::string kindOf(const std::string& path) {
  switch (sys::fileType(path)) {
    case sys::FileType::fifo:
      return "a FIFO (named pipe)";
    case sys::FileType::characterDevice:
      return "a character device";
    case sys::FileType::blockDevice:
      return "a block device";
    case sys::FileType::socket:
      return "a socket";
    case sys::FileType::regular:
    case sys::FileType::folder:
    case sys::FileType::none:
    case sys::FileType::other:
      break;
  }
  return {};
}

// The file at path, read as a run reads it. When it cannot be read (then followed by meaning, when given, which
// says what a run makes of that), or a run would not get from it what its place suggests (a FIFO or a device
// that gives nothing, a pipe that fell silent), a line that says so goes to report. An absent file is only
// marked, unless meaning is given.
CheckedFile readForCheck(const std::string& path, std::string& report, std::string_view meaning = {}) {
  sys::ReadResult r = sys::readFile(path);
  const std::string name = sys::safeForTerminal(path);
  const std::string then = meaning.empty() ? std::string() : "; " + std::string(meaning);
  if (r.ok()) {
    const std::string kind = kindOf(path);
    if (r.stalled) {
      report += name + ": " + (kind.empty() ? std::string() : kind + ", ") +
                "silent for 1 second: a run goes on with the " + std::to_string(r.data.size()) +
                " bytes that came before\n";
    } else if (!kind.empty() && r.data.empty()) {
      report += name + ": " + kind + " that gave nothing (as one without a writer does): a run reads it as empty\n";
    }
    return {std::move(r.data)};
  }
  if (r.failure.error == ENOENT && !meaning.empty()) {
    report += name + ": no such file" + then + "\n";
  } else if (r.failure.error != ENOENT) {
    const std::string kind = kindOf(path);
    report += name + ": " + (kind.empty() ? std::string() : kind + " that ") +
              "cannot be read: " + std::strerror(r.failure.error) + then + "\n";
  }
  return {std::nullopt, r.failure.error == ENOENT};
}

// A print statement whose text ends in ":" right before an info or run statement: the value follows the label without
// a blank, as happens when a layout is copied from a terminal, which drops the blanks at the end of a line. A
// note, not a mistake, on the print's line.
std::vector<Problem> labelNotes(std::string_view layout) {
  constexpr size_t kMaxNotes = 100;
  std::vector<Problem> notes;
  std::optional<Problem> label;  // the last statement, when it was such a print
  size_t number = 0;
  sys::forEachSplit(layout, '\n', [&](std::string_view line) {
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto s = parseStatement(line);
    // Lines that do nothing leave the row as it was.
    if (notes.size() == kMaxNotes || line.starts_with('#') || !s || !holds(kActions, s->action)) return;
    if (label && (s->action.starts_with("info") || s->action.starts_with("run"))) {
      label->text = "the text " + quoted(label->text) + " ends in \":\", so the value of line " +
                    std::to_string(number) +
                    " follows it without a blank: end the text in one (copying from a terminal drops the blanks at "
                    "the end of a line)";
      notes.push_back(std::move(*label));
    }
    label.reset();
    if (s->action == "print" && s->rest.ends_with(':')) label = Problem{number, std::string(s->rest)};
  });
  return notes;
}

}  // namespace

std::optional<std::string_view> closestSpelling(std::string_view word,
                                                const std::vector<std::string_view>& candidates) {
  Nearest best = nearestTo(word);
  Speller(candidates).closer(word, best);
  return best.word;
}

std::vector<Problem> checkColorTable(std::string_view text) { return checkLines(text, checkColorLine); }

std::vector<Problem> checkLayout(std::string_view text, std::vector<std::string_view> colorNames) {
  const Vocabulary vocabulary(std::move(colorNames));
  return checkLines(
      text, [&](std::string_view line, Findings& found) { checkStatement(line, vocabulary, found); }, true);
}

// "a, b and c".
std::string listOf(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

int runCheck(const utils::args::Options& options) {
  const std::string colorPath = utils::printing::getColorFile();
  const std::string layoutPath = getConfigFile();
  std::string report;  // the mistakes and the files that cannot be read, on standard error
  std::string ahead;   // what the next runs make, on standard output
  std::vector<std::string> checked;
  CheckedFile colors = readForCheck(colorPath, report);
  std::string colorText;
  if (colors.text) {
    report += describe(colorPath, checkColorTable(*colors.text));
    colorText = std::move(*colors.text);
    checked.push_back(sys::safeForTerminal(colorPath));
  } else if (colors.absent) {
    // Made with the default content by the next run, which the layout then meets.
    ahead += sys::safeForTerminal(colorPath) + ": not there yet: the next run creates it with the default content\n";
    colorText = utils::printing::kDefaultColors;
  }
  std::vector<std::string_view> names;
  sys::forEachSplit(colorText, '\n', [&](std::string_view line) {
    if (auto entry = utils::printing::parseColorLine(line)) names.push_back(entry->name);
  });
  // Notes (on commands that are not there, on labels that run into their values) follow the problems, and do
  // not make a layout wrong.
  std::string notes;
  CheckedFile layout = readForCheck(layoutPath, report);
  if (layout.text) {
    report += describe(layoutPath, checkLayout(*layout.text, std::move(names)));
    std::vector<Problem> found = commandNotes(*layout.text, sys::envOrEmpty("PATH"), sys::getHome());
    for (Problem& p : labelNotes(*layout.text)) found.push_back(std::move(p));
    std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
    notes = describe(layoutPath, found);
    if (runsCommands(*layout.text)) notes += refusalLine(layoutPath);
    checked.push_back(sys::safeForTerminal(layoutPath));
  } else if (layout.absent) {
    // The run that makes the colour table ends there; the layout file comes with the run after it.
    ahead += sys::safeForTerminal(layoutPath) + ": not there yet: the " +
             (colors.absent ? "run after the next" : "next run") + " creates it with the default content\n";
  }
  // The custom logo, at the path the option gives it ("~" made /home/USER, as for the display).
  if (options.Customascii) {
    constexpr std::string_view kEmptyLogo = "the logo is one empty row";
    if (options.asciidir.empty()) {
      report += "--ascii= names no file: " + std::string(kEmptyLogo) + "\n";
    } else if (readForCheck(options.asciidir, report, std::string("the --ascii= file: ").append(kEmptyLogo)).text) {
      checked.push_back(sys::safeForTerminal(options.asciidir));
    }
  }
  // One's own picture, decoded as picture mode decodes it, at the path the option makes of it ("~/" as HOME).
  if (!options.image.empty()) {
    const std::string path = utils::args::expandHome(options.image, sys::envOrEmpty("HOME"));
    if (const images::DecodeResult loaded = images::loadPicture(path); loaded.picture) {
      checked.push_back(sys::safeForTerminal(path));
    } else {
      report += sys::safeForTerminal(path) + ": " + loaded.reason +
                "; the --image= file: picture mode goes on as for an id without a picture\n";
    }
  }
  sys::out(ahead);
  if (!report.empty()) {
    sys::err(report + notes);
    return 1;
  }
  if (!notes.empty()) sys::err(notes);
  if (!checked.empty()) sys::out("no problems in " + listOf(checked) + "\n");
  return 0;
}

}  // namespace app
