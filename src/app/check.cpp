#include "app/check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "app/keywords.h"
#include "app/layout.h"
#include "sys/files.h"
#include "sys/io.h"
#include "sys/text.h"
#include "utils/printing/colors.h"

namespace app {

namespace {

constexpr std::string_view kActions[] = {"print", "println", "info", "infoln"};
constexpr std::string_view kTokens[] = {"bold", "italic", "nouwu", "*"};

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

// Edits that turn a into b, letter case ignored: insertions, deletions, substitutions and swaps of two
// neighbours (the optimal string alignment distance).
size_t spellingDistance(std::string_view a, std::string_view b) {
  // The lengths alone bound it from below, which spares the table for a word far longer than any candidate.
  const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (apart > 2) return apart;
  // Three rows of the table: the one before the last, the last, and the one being filled. Kept between calls,
  // as a table of many thousand colours is compared one name after another.
  static thread_local std::vector<size_t> rows;
  const size_t width = b.size() + 1;
  rows.assign(3 * width, 0);
  size_t* older = rows.data();
  size_t* last = older + width;
  size_t* row = last + width;
  for (size_t j = 0; j < width; ++j) last[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j < width; ++j) {
      const char x = sys::lowerAscii(a[i - 1]), y = sys::lowerAscii(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (x == y ? 0 : 1)});
      if (i > 1 && j > 1 && x == sys::lowerAscii(b[j - 2]) && sys::lowerAscii(a[i - 2]) == y)
        row[j] = std::min(row[j], older[j - 2] + 1);
    }
    std::swap(older, last);
    std::swap(last, row);
  }
  return last[b.size()];
}

/// The closest spelling found so far, and its distance.
struct Nearest {
  std::optional<std::string_view> word;
  size_t distance;
};

// Nothing found yet: one edit allowed in a short word, two in a longer one; more than that is another word.
Nearest nearestTo(std::string_view word) { return {std::nullopt, (word.size() <= 4 ? size_t{1} : size_t{2}) + 1}; }

// best becomes the first of candidates that is closer to word than best, and no farther than its own length.
void closer(std::string_view word, const std::vector<std::string_view>& candidates, Nearest& best) {
  for (std::string_view c : candidates) {
    const size_t d = spellingDistance(word, c);
    if (d < best.distance && d < c.size()) best = {c, d};
  }
}

std::string didYouMean(const Nearest& near) {
  return near.word ? ": did you mean " + sys::safeForTerminal(*near.word) + "?" : std::string();
}

std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  Nearest best = nearestTo(word);
  closer(word, candidates, best);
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

void checkColorLine(std::string_view line, std::vector<std::string>& found) {
  const std::vector<std::string_view> fields = split(line, ' ');
  const std::string_view name = fields[0];
  const std::string_view rest = line.substr(std::min(line.size(), name.size() + 1));
  if (fields.size() < 4 || rest.find(',') != std::string_view::npos) {
    const auto meant = colorLineFor(name, rest);
    if (meant && rest.starts_with('#')) {
      found.push_back(quoted(rest) + " is hexadecimal: did you mean " + sys::safeForTerminal(*meant) + "?");
    } else if (meant && rest.find(',') != std::string_view::npos) {
      found.push_back("the components are separated by commas: did you mean " + sys::safeForTerminal(*meant) + "?");
    } else if (fields.size() < 4) {
      found.push_back("too few fields: a colour is NAME RED GREEN BLUE, separated by single blanks" + tabHint(line));
    }
    if (fields.size() < 4 || meant) return;
  }
  if (name.empty()) {
    found.push_back("the colour's name is empty (the line begins with a blank)");
    return;
  }
  for (size_t i = 1; i < 4; ++i) {
    const std::string_view field = fields[i];
    if (field.empty()) {
      found.push_back("an empty component (two blanks in a row)");
    } else if (auto v = sys::parseSigned(field); !v) {
      found.push_back("component " + quoted(field) + " is not a decimal number, so it counts as 0");
    } else if (*v < 0 || *v > 255) {
      found.push_back("component " + std::to_string(*v) + " is outside 0 to 255, which terminals take");
    }
  }
}

/// The colour names a layout may use: a set to look them up, and in file order to suggest one.
struct ColorNames {
  std::unordered_set<std::string_view> set;
  std::vector<std::string_view> list;
};

void checkFormat(std::string_view format, const ColorNames& names, std::vector<std::string>& found) {
  if (format.empty()) {
    found.push_back("the format is empty (two blanks in a row?): * stands for no styling");
    return;
  }
  const std::vector<std::string_view> builtIn(std::begin(kTokens), std::end(kTokens) - 1);
  sys::forEachSplit(format, '|', [&](std::string_view token) {
    if (token.empty()) {
      found.push_back("an empty format token in " + quoted(format));
    } else if (!names.set.contains(token) && !holds(kTokens, token)) {
      Nearest best = nearestTo(token);
      closer(token, names.list, best);
      closer(token, builtIn, best);
      std::string hint = didYouMean(best);
      if (hint.empty()) hint = ": not a colour of the colour table, nor bold, italic, nouwu or *";
      found.push_back("unknown format token " + quoted(token) + hint);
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

void checkKeyword(std::string_view rest, std::vector<std::string>& found) {
  if (findKeyword(rest)) return;
  std::vector<std::string_view> names;
  for (const Keyword& k : keywords()) names.push_back(k.name);
  const std::string_view bare = sys::trimSpace(rest);
  std::string text = "unknown keyword " + quoted(rest);
  if (findKeyword(bare) && rest.starts_with(' ')) {
    text += " (two blanks after the format?): did you mean " + std::string(bare) + "?";
  } else if (findKeyword(bare)) {
    text += " (it ends in a blank): did you mean " + std::string(bare) + "?";
  } else if (std::string hint = didYouMean(bare, names); !hint.empty()) {
    text += hint;
  } else if (std::string longer = keywordsBeginningWith(bare, names); !longer.empty()) {
    text += ": did you mean " + longer + "?";
  } else {
    text += ": info and infoln name a fact, print and println show text";
  }
  found.push_back(text);
}

void checkStatement(std::string_view line, const ColorNames& names, std::vector<std::string>& found) {
  const std::vector<std::string_view> actions(std::begin(kActions), std::end(kActions));
  auto s = parseStatement(line);
  if (!s) {
    const std::vector<std::string_view> words = split(line, ' ');
    std::string text = "too few words: a statement is ACTION FORMAT TEXT, separated by single blanks" + tabHint(line);
    // Of two words the second is a format with its text missing, or a text with its format missing.
    if (words.size() == 2 && holds(kActions, words[0]) && !words[1].empty()) {
      std::vector<std::string> formatProblems;
      checkFormat(words[1], names, formatProblems);
      if (formatProblems.empty() || words[1].find('|') != std::string_view::npos) {
        text += ": the text is missing";
      } else {
        text += ": did you mean ";
        text.append(words[0]).append(" * ").append(sys::safeForTerminal(words[1])).append("?");
      }
    }
    found.push_back(text);
    return;
  }
  if (!holds(kActions, s->action)) {
    std::string hint = didYouMean(s->action, actions);
    if (hint.empty()) hint = ": the actions are print, println, info and infoln";
    found.push_back("unknown action " + quoted(s->action) + hint);
    return;
  }
  checkFormat(s->format, names, found);
  if (s->action.starts_with("info")) checkKeyword(s->rest, found);
}

// Past this many problems a file is not looked at further: nobody reads more, and a huge broken file (or a
// table of a million colours against a layout of a million unknown tokens) must not cost minutes of spelling.
constexpr size_t kMaxProblems = 100;

// Calls check(line, found) for each line of text that holds more than blanks, a carriage return at its end
// reported and taken off first; gathers what it found with the line's number.
template <typename Check>
std::vector<Problem> checkLines(std::string_view text, Check check) {
  std::vector<Problem> problems;
  size_t number = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (problems.size() >= kMaxProblems) {
      problems.push_back({number, "too many problems: the rest of the file is not checked"});
      break;
    }
    std::vector<std::string> found;
    if (line.ends_with('\r')) {
      found.push_back("the line ends in a carriage return (a file saved with CRLF line ends?)");
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(' ') != std::string_view::npos) check(line, found);
    for (std::string& f : found) {
      if (problems.size() == kMaxProblems) {
        // One line of many bad tokens can reach the limit on its own; the rest of it goes unchecked too.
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

/// A configuration file as the check reads it: its text, or none, and whether it is absent.
struct CheckedFile {
  std::optional<std::string> text;
  bool absent = false;
};

// The file at path; when it cannot be read, the line that says why goes to report.
CheckedFile readForCheck(const std::string& path, std::string& report) {
  sys::ReadResult r = sys::readFile(path);
  if (r.ok()) return {std::move(r.data)};
  const bool absent = r.failure.error == ENOENT || r.failure.error == ENOTDIR;
  report += sys::safeForTerminal(path) + ": ";
  report += absent ? std::string("no such file; the next run creates it with the default content\n")
                   : std::string("cannot be read: ") + std::strerror(r.failure.error) + "\n";
  return {std::nullopt, absent};
}

}  // namespace

std::optional<std::string_view> closestSpelling(std::string_view word,
                                                const std::vector<std::string_view>& candidates) {
  Nearest best = nearestTo(word);
  closer(word, candidates, best);
  return best.word;
}

std::vector<Problem> checkColorTable(std::string_view text) { return checkLines(text, checkColorLine); }

std::vector<Problem> checkLayout(std::string_view text, const std::vector<std::string_view>& colorNames) {
  const ColorNames names{{colorNames.begin(), colorNames.end()}, colorNames};
  return checkLines(
      text, [&](std::string_view line, std::vector<std::string>& found) { checkStatement(line, names, found); });
}

int runCheck() {
  const std::string colorPath = utils::printing::getColorFile();
  const std::string layoutPath = getConfigFile();
  std::string report;
  // A missing colour table is made with the default content by the next run, which the layout then meets.
  CheckedFile colors = readForCheck(colorPath, report);
  std::string colorText;
  if (colors.text) {
    report += describe(colorPath, checkColorTable(*colors.text));
    colorText = std::move(*colors.text);
  } else if (colors.absent) {
    colorText = utils::printing::kDefaultColors;
  }
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  sys::forEachSplit(colorText, '\n', [&](std::string_view line) {
    if (auto entry = utils::printing::parseColorLine(line); entry && seen.insert(entry->name).second)
      names.push_back(entry->name);
  });
  if (CheckedFile layout = readForCheck(layoutPath, report); layout.text)
    report += describe(layoutPath, checkLayout(*layout.text, names));
  if (!report.empty()) {
    sys::err(report);
    return 1;
  }
  sys::out("no problems in " + sys::safeForTerminal(colorPath) + " and " + sys::safeForTerminal(layoutPath) + "\n");
  return 0;
}

}  // namespace app
