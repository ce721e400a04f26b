// Pictures made smaller while they are decoded: rows averaged into fewer as they come, so a large picture is
// never held whole.
#pragma once

#include <cstdint>
#include <vector>

#include "images/decode.h"

namespace images {

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

/// width x height made to fit within most x most pixels with its proportions kept, never larger than it is; each
/// side at least 1.
Size fitWithin(uint32_t width, uint32_t height, uint32_t most);

/// Takes the rows of a picture of in pixels, top to bottom, and gives it as out pixels (no larger on either
/// side): each new pixel the average of those it covers, weighted by their opacity.
class RowReducer {
 public:
  RowReducer(Size in, Size out);
  /// The next row: in.width RGBA pixels.
  void addRow(const unsigned char* rgba);
  /// The picture, once every row is in.
  Pixels finish();

 private:
  void endRow();

  Size in_, out_;
  std::vector<uint32_t> columnOf_;  // each input column's output column
  std::vector<uint32_t> columnWidth_;
  std::vector<uint64_t> sums_;  // r*a, g*a, b*a, a of each output column in the row being made
  uint32_t row_ = 0;            // input rows taken
  uint32_t outRow_ = 0;         // the output row being made
  uint32_t rowsIn_ = 0;         // input rows in it so far
  Pixels pixels_;
};

/// An EXIF orientation (1 to 8) applied: the picture turned and mirrored as its camera meant it to be seen.
Pixels oriented(Pixels pixels, unsigned orientation);

}  // namespace images
