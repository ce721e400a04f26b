#include "utils/printing/colors.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "app/layout.h"
#include "sys/io.h"
#include "sys/text.h"

namespace utils::printing {

const std::string_view kDefaultColors =
    "red 255 0 0\n"
    "green 0 255 0\n"
    "blue 0 0 255\n"
    "white 255 255 255\n"
    "magenta 255 0 255";

std::string rgb(int64_t r, int64_t g, int64_t b) {
  // Built in place: a large colour table calls this once per line.
  static constexpr std::string_view kIntro = "\x1b[38:2::";
  static constexpr size_t kNumberChars = 21;  // 20 characters hold any 64-bit value, sign included
  char buf[kIntro.size() + 3 * kNumberChars];
  char* p = std::copy(kIntro.begin(), kIntro.end(), buf);
  for (auto [value, after] : {std::pair{r, ':'}, std::pair{g, ':'}, std::pair{b, 'm'}}) {
    p = std::to_chars(p, buf + sizeof buf - 1, value).ptr;
    *p++ = after;
  }
  return std::string(buf, p);
}

std::optional<ColorEntry> parseColorLine(std::string_view line) {
  std::string_view fields[4];
  size_t count = 0;
  sys::forEachSplit(line, ' ', [&](std::string_view field) {
    if (count < 4) fields[count] = field;
    ++count;
  });
  if (count < 4) return std::nullopt;
  return ColorEntry{fields[0],
                    rgb(sys::parseDecimal(fields[1]), sys::parseDecimal(fields[2]), sys::parseDecimal(fields[3]))};
}

void parseColorTable(std::string_view text, args::ColorTable& table) {
  // Only lines with the four fields of an entry are kept, so blank or short lines cost no memory at all.
  std::vector<std::string_view> lines;
  sys::forEachSplit(text, '\n', [&](std::string_view line) {
    if (std::count(line.begin(), line.end(), ' ') >= 3) lines.push_back(line);
  });
  // One bucket array sized for every line up front: rehashing a large table walks all of its nodes again.
  table.reserve(table.size() + lines.size());
  // Lines go in bucket by bucket rather than in file order: in file order every insert into a large table
  // lands on a random bucket and node, and those cache misses were most of the cost of a big file. The
  // counting sort is stable, so the lines of one name keep their order and the last still wins. The bucket
  // is computed the way the table computes it, hash modulo bucket count; were it not, only speed would suffer.
  const size_t buckets = table.bucket_count();
  std::vector<size_t> bucketOf(lines.size());
  std::vector<size_t> next(buckets + 1, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    bucketOf[i] = table.hash_function()(lines[i].substr(0, lines[i].find(' '))) % buckets;
    ++next[bucketOf[i] + 1];
  }
  for (size_t b = 0; b < buckets; ++b) next[b + 1] += next[b];
  std::vector<std::string_view> sorted(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) sorted[next[bucketOf[i]]++] = lines[i];
  for (size_t i = 0; i < sorted.size(); ++i) {
    // The text of a line now sits at a random place in the file; fetch it a few lines ahead.
    if (i + 8 < sorted.size()) __builtin_prefetch(sorted[i + 8].data());
    if (auto entry = parseColorLine(sorted[i])) {
      // try_emplace leaves the escape alone when the name is taken, so a later line can still replace it.
      auto [it, inserted] = table.try_emplace(std::string(entry->name), std::move(entry->escape));
      if (!inserted) it->second = std::move(entry->escape);
    }
  }
}

std::string getColorFile() { return app::getHome() + "/.config/fluffyscan/colors"; }

void Initcolor() {
  const std::string path = getColorFile();
  const std::string dir = app::parentDir(path);
  const bool fileExists = sys::pathExists(path);
  const bool dirExists = sys::pathExists(dir);
  if (!dirExists) sys::makeDirs(dir);
  if (!fileExists) {
    if (sys::IoError failure = sys::createNewFile(path, kDefaultColors); !failure) {
      sys::err(
          "color was not found. a default config file has been generated in '~/.config/fluffyscan/colors'. "
          "rerun the program\n");
    } else {
      sys::err(app::defaultFileFailure(path, failure));
    }
    std::exit(0);
  }
  parseColorTable(sys::readFileOrEmpty(path), args::colors);
}

}  // namespace utils::printing
