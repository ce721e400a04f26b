#include "utils/terminal/answers.h"

#include <charconv>
#include <string>

namespace utils::terminal {

namespace {

constexpr char kEsc = '\x1b';

// The decimal numbers of a parameter list such as "63;1;2;4"; an empty or malformed field is 0.
std::vector<unsigned> numbers(std::string_view params) {
  std::vector<unsigned> out;
  size_t start = 0;
  for (;;) {
    size_t end = params.find(';', start);
    std::string_view field = params.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    unsigned value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    out.push_back(value);
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// A kitty graphics answer "Gi=31;OK" (the APC's content): OK for the query's id.
bool kittyOk(std::string_view apc) {
  if (!apc.starts_with('G')) return false;
  size_t semi = apc.find(';');
  if (semi == std::string_view::npos) return false;
  std::string_view keys = apc.substr(1, semi - 1);
  bool ours = false;
  size_t start = 0;
  for (;;) {
    size_t end = keys.find(',', start);
    if (keys.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "i=31") ours = true;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return ours && apc.substr(semi + 1) == "OK";
}

void takeCsi(std::string_view params, char final, Answers& a) {
  if (final == 'c' && params.starts_with('?')) {
    a.attributesSeen = true;
    a.attributes = numbers(params.substr(1));
  } else if (final == 'R' && !params.empty() && params.front() != '?') {
    std::vector<unsigned> n = numbers(params);
    if (n.size() == 2 && n[0] > 0 && n[1] > 0 && a.positions.size() < 2) a.positions.push_back({n[0], n[1]});
  } else if (final == 't') {
    std::vector<unsigned> n = numbers(params);
    if (n.size() == 3 && n[0] == 6 && n[1] > 0 && n[2] > 0) {
      a.cellHeight = n[1];
      a.cellWidth = n[2];
    }
  }
}

}  // namespace

std::string queries(QuerySet set) {
  std::string q;
  if (set == QuerySet::kittyWithPositions) {
    q.append(kPositionQuery).append(kKittyQuery).append(kPositionQuery);
  } else if (set == QuerySet::kitty) {
    q.append(kKittyQuery);
  }
  q.append(kVersionQuery).append(kCellSizeQuery).append(kAttributesQuery);
  return q;
}

std::string eraseQueryText(const std::vector<Position>& positions) {
  if (positions.size() < 2 || positions[0] == positions[1]) return {};
  const Position before = positions[0], after = positions[1];
  // The rows the text wrapped onto: as many as the cursor went down, or one when it is on the same row but to
  // the left, the screen having scrolled under it.
  unsigned wrapped = 0;
  if (after.row > before.row) {
    wrapped = after.row - before.row;
  } else if (after.row == before.row && after.column < before.column) {
    wrapped = 1;
  } else if (after.row < before.row) {
    return {};  // not a move printing text makes
  }
  // The query's few dozen characters wrap onto at most as many rows; more is an answer not to act on.
  if (wrapped > kKittyQuery.size()) return {};
  const unsigned first = after.row > wrapped ? after.row - wrapped : 1;
  std::string out;
  for (unsigned i = wrapped; i > 0; --i) out.append("\x1b[" + std::to_string(first + i) + ";1H\x1b[K");
  out.append("\x1b[" + std::to_string(first) + ";" + std::to_string(before.column) + "H\x1b[K");
  return out;
}

bool Answers::sixel() const {
  for (unsigned a : attributes)
    if (a == 4) return true;
  return false;
}

Answers parseAnswers(std::string_view bytes) {
  Answers a;
  size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEsc || i + 1 >= bytes.size()) {
      ++i;
      continue;
    }
    const char kind = bytes[i + 1];
    if (kind == '[') {
      // CSI: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, one final byte 0x40-0x7E.
      size_t j = i + 2;
      while (j < bytes.size() && bytes[j] >= 0x30 && bytes[j] <= 0x3F) ++j;
      size_t paramsEnd = j;
      while (j < bytes.size() && bytes[j] >= 0x20 && bytes[j] <= 0x2F) ++j;
      if (j >= bytes.size()) break;  // cut short
      if (bytes[j] >= 0x40 && bytes[j] <= 0x7E && paramsEnd == j) takeCsi(bytes.substr(i + 2, j - i - 2), bytes[j], a);
      i = j + 1;
    } else if (kind == '_' || kind == 'P') {
      // APC and DCS strings end with ST (ESC \).
      size_t end = bytes.find("\x1b\\", i + 2);
      if (end == std::string_view::npos) break;
      std::string_view body = bytes.substr(i + 2, end - i - 2);
      if (kind == '_' && kittyOk(body)) a.kittyGraphics = true;
      if (kind == 'P' && body.starts_with(">|")) a.version = body.substr(2);
      i = end + 2;
    } else {
      i += 2;
    }
  }
  return a;
}

}  // namespace utils::terminal
