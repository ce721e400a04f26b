// The colour table file: colour names and their RGB components.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace utils::printing {

/// The select-graphic-rendition sequence for a direct-colour foreground.
std::string rgb(int64_t r, int64_t g, int64_t b);

/// One colour table line as a name and its escape text; nothing for a line of fewer than four fields.
struct ColorEntry {
  std::string_view name;
  std::string escape;
};
std::optional<ColorEntry> parseColorLine(std::string_view line);

/// The colour table: each colour name and the escape text of the line that defines it last. It keeps the file's
/// text and, for each name, where that line begins; the escape text is made from the line when a name is looked up.
/// A node for every name took eight times the file's size (522 MB for 3.3 million names in 65 MB); this takes
/// the text and 12 bytes a line, one allocation each.
class ColorTable {
 public:
  ColorTable() = default;
  /// The table of a colour table file's text: later lines of a name replace earlier ones, and a line of fewer than
  /// four fields defines nothing. Only the first 4 GiB of text are looked at (a file holds at most 64 MiB).
  explicit ColorTable(std::string text);

  /// The escape text of name; nothing when no line defines it.
  std::optional<std::string> find(std::string_view name) const;
  /// How many names the table defines.
  size_t size() const { return size_; }

 private:
  static constexpr uint32_t kFree = UINT32_MAX;
  struct Slot {
    uint32_t hash = 0;
    uint32_t line = kFree;  ///< offset of the defining line in text_, or kFree
  };
  size_t firstSlot(uint32_t hash) const;
  size_t nextSlot(size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }
  std::string_view nameAt(uint32_t line) const;

  std::string text_;
  std::vector<Slot> slots_;  ///< open addressing, searched forward from firstSlot
  size_t size_ = 0;
};

extern const std::string_view kDefaultColors;  ///< content of a newly created colour table file

/// Path of the colour table file.
std::string getColorFile();

}  // namespace utils::printing
