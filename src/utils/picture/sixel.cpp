#include "utils/picture/sixel.h"

#include <algorithm>
#include <numeric>

#include "utils/picture/transport.h"

namespace utils::picture {

namespace {

uint32_t packedRgb(const images::Pixels& picture, size_t pixel) {
  const unsigned char* p = &picture.rgba[pixel * 4];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}
bool opaque(const images::Pixels& picture, size_t pixel) { return picture.rgba[pixel * 4 + 3] >= 128; }
int channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 255); }

// One distinct colour of the opaque pixels, how many pixels have it, and its palette entry once there is one.
struct Colour {
  uint32_t rgb;
  uint32_t count;
  uint16_t index = 0;
};

// The distinct colours of picture's opaque pixels, in the order of their packed values.
std::vector<Colour> distinctColours(const images::Pixels& picture) {
  const size_t n = size_t{picture.width} * picture.height;
  std::vector<uint32_t> all;
  for (size_t i = 0; i < n; ++i)
    if (opaque(picture, i)) all.push_back(packedRgb(picture, i));
  std::sort(all.begin(), all.end());
  std::vector<Colour> colours;
  for (uint32_t rgb : all) {
    if (colours.empty() || colours.back().rgb != rgb) {
      colours.push_back({rgb, 1});
    } else {
      ++colours.back().count;
    }
  }
  return colours;
}

// A run of colours[begin, end), with the channel it spreads widest over and by how much.
struct Box {
  size_t begin, end;
  int widest = 0;
  int range = 0;
};

void measure(Box& box, const std::vector<Colour>& colours) {
  std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
  for (size_t i = box.begin; i < box.end; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], channel(colours[i].rgb, static_cast<int>(c)));
      hi[c] = std::max(hi[c], channel(colours[i].rgb, static_cast<int>(c)));
    }
  }
  box.range = -1;
  for (size_t c = 0; c < 3; ++c) {
    if (hi[c] - lo[c] > box.range) {
      box.range = hi[c] - lo[c];
      box.widest = static_cast<int>(c);
    }
  }
}

// Median cut: the box with the widest spread of one channel is split where half its pixels lie on either side,
// until there are maxColours boxes or every box holds one colour. colours end up ordered box by box.
std::vector<Box> medianCut(std::vector<Colour>& colours, size_t maxColours) {
  std::vector<Box> boxes;
  if (!colours.empty() && maxColours > 0) {
    boxes.push_back({0, colours.size()});
    measure(boxes.back(), colours);
  }
  while (boxes.size() < maxColours) {
    auto widest =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
    if (widest == boxes.end() || widest->range <= 0) break;
    Box box = *widest;
    const int c = box.widest;
    auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    std::sort(first, last, [&](const Colour& a, const Colour& b) { return channel(a.rgb, c) < channel(b.rgb, c); });
    uint64_t total = 0, below = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    size_t mid = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      below += colours[i].count;
      mid = i + 1;
      if (below * 2 >= total) break;
    }
    Box low{box.begin, mid}, high{mid, box.end};
    measure(low, colours);
    measure(high, colours);
    *widest = low;
    boxes.push_back(high);
  }
  return boxes;
}

// One palette entry a box, the average of its pixels; each colour is given its box's entry.
std::vector<std::array<unsigned char, 3>> paletteOf(const std::vector<Box>& boxes, std::vector<Colour>& colours) {
  std::vector<std::array<unsigned char, 3>> palette;
  for (const Box& box : boxes) {
    std::array<uint64_t, 3> sum{};
    uint64_t count = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      for (size_t c = 0; c < 3; ++c)
        sum[c] += uint64_t{colours[i].count} * static_cast<uint64_t>(channel(colours[i].rgb, static_cast<int>(c)));
      count += colours[i].count;
      colours[i].index = static_cast<uint16_t>(palette.size());
    }
    palette.push_back({static_cast<unsigned char>((sum[0] + count / 2) / count),
                       static_cast<unsigned char>((sum[1] + count / 2) / count),
                       static_cast<unsigned char>((sum[2] + count / 2) / count)});
  }
  return palette;
}

// Each pixel's palette entry, looked up by its colour; transparent pixels get transparent.
std::vector<uint16_t> indexPixels(const images::Pixels& picture, std::vector<Colour>& colours, uint16_t transparent) {
  const size_t n = size_t{picture.width} * picture.height;
  std::sort(colours.begin(), colours.end(), [](const Colour& a, const Colour& b) { return a.rgb < b.rgb; });
  std::vector<uint16_t> index(n, transparent);
  for (size_t i = 0; i < n; ++i) {
    if (!opaque(picture, i)) continue;
    auto it = std::lower_bound(colours.begin(), colours.end(), packedRgb(picture, i),
                               [](const Colour& a, uint32_t rgb) { return a.rgb < rgb; });
    index[i] = it->index;
  }
  return index;
}

}  // namespace

Indexed quantise(const images::Pixels& picture, size_t maxColours) {
  std::vector<Colour> colours = distinctColours(picture);
  const std::vector<Box> boxes = medianCut(colours, maxColours);
  Indexed out;
  out.palette = paletteOf(boxes, colours);
  out.index = indexPixels(picture, colours, static_cast<uint16_t>(out.palette.size()));
  return out;
}

namespace {

// One sixel character, repeated count times: "!count" once a run is longer than the prefix.
void appendRun(std::string& out, char sixel, size_t count) {
  // Three repeats cost three bytes either way; four shrink to "!4" and the character.
  if (count > 3) {
    out.push_back('!');
    out.append(std::to_string(count));
    out.push_back(sixel);
  } else {
    out.append(count, sixel);
  }
}

}  // namespace

std::string sixelImage(const images::Pixels& picture) {
  const Indexed indexed = quantise(picture, kSixelColours);
  const uint32_t w = picture.width, h = picture.height;
  // P2=1: pixels no colour is given for keep what the screen shows. The raster attributes: square pixels and
  // the size.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  for (size_t i = 0; i < indexed.palette.size(); ++i) {
    const auto& c = indexed.palette[i];
    // Colour registers take percentages.
    out.push_back('#');
    out.append(std::to_string(i)).append(";2");
    // Rounds to the nearest percentage: 128 becomes (12800 + 127) / 255 = 50.
    for (unsigned char v : c) out.append(1, ';').append(std::to_string((v * 100 + 127) / 255));
  }
  std::vector<unsigned char> row(w);
  std::vector<bool> present(indexed.palette.size());
  for (uint32_t top = 0; top < h; top += 6) {
    // The last band may be shorter: with h 20, the one at top 18 has 2 rows.
    const uint32_t bandHeight = std::min<uint32_t>(6, h - top);
    std::fill(present.begin(), present.end(), false);
    for (uint32_t y = top; y < top + bandHeight; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        uint16_t i = indexed.index[size_t{y} * w + x];
        // The index of a clear pixel equals present.size(), so it marks no colour.
        if (i < present.size()) present[i] = true;
      }
    }
    bool firstColour = true;
    for (size_t colour = 0; colour < present.size(); ++colour) {
      if (!present[colour]) continue;
      std::fill(row.begin(), row.end(), 0);
      for (uint32_t dy = 0; dy < bandHeight; ++dy) {
        for (uint32_t x = 0; x < w; ++x) {
          // The band's top row is bit 0. A column set in rows 0 and 2 holds 5 and is sent as
          // character 63 + 5, "D".
          if (indexed.index[size_t{top + dy} * w + x] == colour) row[x] |= static_cast<unsigned char>(1u << dy);
        }
      }
      // Return to the band's start before each colour but the first.
      if (!firstColour) out.push_back('$');
      firstColour = false;
      out.push_back('#');
      out.append(std::to_string(colour));
      size_t end = w;
      while (end > 0 && row[end - 1] == 0) --end;  // trailing empty columns need not be sent
      for (size_t x = 0; x < end;) {
        size_t run = 1;
        while (x + run < end && row[x + run] == row[x]) ++run;
        appendRun(out, static_cast<char>(63 + row[x]), run);
        x += run;
      }
    }
    // Moves down to the next band, so it stands only between bands: h 12 gives two bands and one
    // "-".
    if (top + 6 < h) out.push_back('-');
  }
  out.append("\x1b\\");
  return out;
}

void sendSixel(const Choice& chosen, uint64_t columns, uint64_t rows, const Writer& out) {
  std::optional<images::Pixels> pixels = scaledForArea(chosen, columns, rows);
  if (!pixels) return;
  sendSequence(chosen, out, sixelImage(*pixels));
}

}  // namespace utils::picture
