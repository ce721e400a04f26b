// GIF files by giflib: the first frame only, on the canvas the file declares (transparent where the frame does
// not reach), decoded whole; the frames after it are never read.
#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "images/codecs.h"
#include "images/reduce.h"

namespace images {

namespace {

// giflib's read callback: UserData is the &source passed to DGifOpen, and a count below n makes
// the giflib call in progress fail.
int readGif(GifFileType* gif, GifByteType* out, int n) {
  return static_cast<int>(static_cast<Source*>(gif->UserData)->read(out, static_cast<size_t>(n)));
}

struct Closer {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// GifErrorString gives null for a code it does not know, which std::string must not be built from,
// hence the question mark.
std::string damaged(const Source& source, int error) {
  return failedBecause(source, std::string("GIF (") + (GifErrorString(error) ? GifErrorString(error) : "?") + ")");
}

}  // namespace

DecodeResult decodeGifFile(Source& source) {
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(DGifOpen(&source, readGif, &error));
  if (!gif) return {std::nullopt, damaged(source, error)};
  const uint32_t width = static_cast<uint32_t>(std::max(gif->SWidth, 0));
  const uint32_t height = static_cast<uint32_t>(std::max(gif->SHeight, 0));
  // Multiplied in 64 bits and checked before the canvas is allocated: 5000 x 4000 is 20,000,000
  // pixels, above the 16,777,216 allowed.
  if (uint64_t{width} * height > kMaxWholePixels)
    return {std::nullopt, tooManyPixels(width, height, kMaxWholePixels, "a GIF")};
  if (width == 0 || height == 0) return {std::nullopt, "damaged GIF (no pixels)"};
  // NO_TRANSPARENT_COLOR is -1, which no colour index equals, so without a graphics control
  // extension every index in the colour map is drawn.
  int transparent = NO_TRANSPARENT_COLOR;
  // Walks the records up to the first image descriptor; a graphics control extension comes before
  // the frame it applies to, so its transparent index is known by then.
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {std::nullopt, damaged(source, gif->Error)};
    if (record == TERMINATE_RECORD_TYPE) return {std::nullopt, "damaged GIF (no picture in it)"};
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* data = nullptr;
      if (DGifGetExtension(gif.get(), &code, &data) == GIF_ERROR) return {std::nullopt, damaged(source, gif->Error)};
      if (code == GRAPHICS_EXT_FUNC_CODE && data != nullptr) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(data[0], data + 1, &control) == GIF_OK) transparent = control.TransparentColor;
      }
      // An extension's remaining sub-blocks must be read through to the null that ends them before
      // the next record type can be asked for.
      while (data != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &data) == GIF_ERROR) return {std::nullopt, damaged(source, gif->Error)};
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return {std::nullopt, damaged(source, gif->Error)};
    break;
  }
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0)
    return {std::nullopt, "damaged GIF (a frame without colours or pixels)"};
  // The frame's lines come in as stored; an interlaced frame stores every eighth line first, and so on.
  std::vector<uint32_t> order;
  if (frame.Interlace) {
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    // For ten lines the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < frame.Height; y += kStep[pass]) order.push_back(static_cast<uint32_t>(y));
  } else {
    for (int y = 0; y < frame.Height; ++y) order.push_back(static_cast<uint32_t>(y));
  }
  Pixels canvas;
  canvas.width = width;
  canvas.height = height;
  canvas.rgba.assign(size_t{width} * height * 4, 0);
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  for (uint32_t y : order) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
      return {std::nullopt, damaged(source, gif->Error)};
    // The line is read before this test even when it falls outside the canvas, because giflib
    // hands lines out strictly in stored order.
    const int64_t cy = int64_t{frame.Top} + y;
    if (cy < 0 || cy >= int64_t{height}) continue;
    for (int x = 0; x < frame.Width; ++x) {
      const int64_t cx = int64_t{frame.Left} + x;
      const int index = line[static_cast<size_t>(x)];
      // Skipped pixels keep the canvas's zeroes, fully transparent; an index past the colour map
      // would read beyond Colors.
      if (cx < 0 || cx >= int64_t{width} || index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& c = colours->Colors[index];
      unsigned char* o = &canvas.rgba[(static_cast<size_t>(cy) * width + static_cast<size_t>(cx)) * 4];
      o[0] = c.Red;
      o[1] = c.Green;
      o[2] = c.Blue;
      o[3] = 255;
    }
  }
  RowReducer reducer({width, height}, fitWithin(width, height, kDecodedSide));
  for (uint32_t y = 0; y < height; ++y) reducer.addRow(&canvas.rgba[size_t{y} * width * 4]);
  return {Decoded{reducer.finish(), width, height, {}, {}}, {}};
}

}  // namespace images
