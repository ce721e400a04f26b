// WebP files, lossy and lossless, by libwebp: read whole and decoded whole, on this thread.
#include <webp/decode.h>

#include "images/codecs.h"
#include "images/reduce.h"
#include "sys/files.h"

namespace images {

namespace {

// The words complete "damaged WebP (...)". Data that ends too soon has no case here, because
// decodeWebpFile answers it with "truncated" before asking.
std::string_view statusWords(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "a feature libwebp does not decode";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "its data";
    default:
      return "libwebp gave up";
  }
}

}  // namespace

DecodeResult decodeWebpFile(Source& source) {
  // The container says how long the file is ("RIFF", its length less 8, "WEBP"): no more is read, and room for
  // it is made once.
  const std::span<const unsigned char> head = source.peek(12);
  // The length is little-endian: bytes 24 01 00 00 (hex) are 292, so the file is 300 bytes. In 64
  // bits, adding 8 to the largest value cannot wrap.
  const uint64_t length =
      8 + (uint64_t{head[4]} | uint64_t{head[5]} << 8 | uint64_t{head[6]} << 16 | uint64_t{head[7]} << 24);
  // The length is only the file's claim, so it is bounded before memory is set aside for it.
  if (length > sys::kFileLimit) return {std::nullopt, std::string(kTooLarge)};
  std::vector<unsigned char> file(length);
  // Shrunk to what really came, so that libwebp sees a file cut short as one lacking data.
  file.resize(source.read(file.data(), file.size()));
  if (!source.failure().empty()) return {std::nullopt, source.failure()};
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0) return {std::nullopt, "damaged WebP (libwebp is not the one built with)"};
  // This parses only the headers, so animations and oversized pictures are turned away before any
  // pixel memory is allocated.
  VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &config.input);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) return {std::nullopt, "truncated"};
  if (status != VP8_STATUS_OK) return {std::nullopt, "damaged WebP (" + std::string(statusWords(status)) + ")"};
  if (config.input.has_animation != 0) return {std::nullopt, "an animated WebP, which is not drawn"};
  const auto width = static_cast<uint32_t>(config.input.width), height = static_cast<uint32_t>(config.input.height);
  // Multiplied in 64 bits: 65536 x 65536 would be 0 in 32 bits and pass the check.
  if (uint64_t{width} * height > kMaxWholePixels)
    return {std::nullopt, tooManyPixels(width, height, kMaxWholePixels, "a WebP")};
  Pixels whole;
  whole.width = width;
  whole.height = height;
  whole.rgba.resize(size_t{width} * height * 4);
  config.options.use_threads = 0;
  // Colours not premultiplied by opacity, since RowReducer does that weighting itself.
  config.output.colorspace = MODE_RGBA;
  // libwebp writes straight into whole.rgba, which must keep its size until the decode is over;
  // WebPFreeDecBuffer leaves such outside memory to its owner.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = whole.rgba.data();
  // Bytes from one row to the next, without padding: 400 for a width of 100. The row offsets given
  // to addRow rely on it.
  config.output.u.RGBA.stride = static_cast<int>(width * 4);
  config.output.u.RGBA.size = whole.rgba.size();
  status = WebPDecode(file.data(), file.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) return {std::nullopt, "truncated"};
  if (status != VP8_STATUS_OK) return {std::nullopt, "damaged WebP (" + std::string(statusWords(status)) + ")"};
  RowReducer reducer({width, height}, fitWithin(width, height, kDecodedSide));
  for (uint32_t y = 0; y < height; ++y) reducer.addRow(&whole.rgba[size_t{y} * width * 4]);
  // The pixels are the reduced ones, while width and height stay those of the picture in the file.
  return {Decoded{reducer.finish(), width, height, {}, {}}, {}};
}

}  // namespace images
