/*
 * Picks a decoder by comparing the first bytes of the source with each format's signature, runs it
 * and completes its result. Decoders are reached through a table, so the same rows drive the
 * detection, the keeping of the file's bytes and the list of names in the refusal. The two helpers
 * word the reasons given when a decoding is abandoned.
 */
#include "images/picture_file.h"

#include <cstring>

#include "images/codecs.h"

namespace images {

namespace {

// The length is tested before memcmp, so a file shorter than a signature simply does not match it.
bool startsWith(std::span<const unsigned char> head, std::string_view magic, size_t at = 0) {
  return head.size() >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

bool isPng(std::span<const unsigned char> head) { return startsWith(head, "\x89PNG\r\n\x1a\n"); }
bool isJpeg(std::span<const unsigned char> head) { return startsWith(head, "\xff\xd8\xff"); }
bool isGif(std::span<const unsigned char> head) { return startsWith(head, "GIF87a") || startsWith(head, "GIF89a"); }
bool isWebp(std::span<const unsigned char> head) { return startsWith(head, "RIFF") && startsWith(head, "WEBP", 8); }

struct Format {
  std::string_view name;
  bool (*matches)(std::span<const unsigned char> head);  ///< by the file's first kHeadBytes
  bool keepsFile;                                        ///< the protocol that takes a file may take it as it is
  DecodeResult (*decode)(Source& source);
};
// The longest reach of a signature: WEBP at offset 8 plus its 4 bytes.
constexpr size_t kHeadBytes = 12;
constexpr Format kFormats[] = {
    {"PNG", isPng, true, decodePngFile},
    {"JPEG", isJpeg, true, decodeJpegFile},
    {"GIF", isGif, false, decodeGifFile},
    {"WebP", isWebp, false, decodeWebpFile},
};

}  // namespace

std::string tooManyPixels(uint64_t width, uint64_t height, uint64_t limit, std::string_view what) {
  std::string reason =
      std::to_string(width) + " x " + std::to_string(height) + " pixels is more than " + std::to_string(limit);
  if (!what.empty()) reason.append(" for ").append(what);
  return reason;
}

// A read failure is tested first, since the library's own complaint may only follow from it.
std::string failedBecause(const Source& source, std::string_view what) {
  if (!source.failure().empty()) return source.failure();
  if (source.ended()) return "truncated";
  return "damaged " + std::string(what);
}

DecodeResult decodePicture(Source& source) {
  const std::span<const unsigned char> head = source.peek(kHeadBytes);
  // Before the empty test, so that a read that fails at the first byte is not reported as an empty
  // file.
  if (!source.failure().empty()) return {std::nullopt, source.failure()};
  if (head.empty()) return {std::nullopt, "empty file"};
  for (const Format& format : kFormats) {
    if (!format.matches(head)) continue;
    if (format.keepsFile) source.keepUpTo(kKeptFileBytes);
    DecodeResult result = format.decode(source);
    if (result.picture) {
      result.picture->format = format.name;
      if (result.picture->width == 0) {
        result.picture->width = result.picture->pixels.width;
        result.picture->height = result.picture->pixels.height;
      }
      if (format.keepsFile) result.picture->file = source.keptWhole();
    }
    return result;
  }
  std::string names;
  for (const Format& format : kFormats) {
    if (!names.empty()) names.append(&format == &kFormats[std::size(kFormats) - 1] ? " or " : ", ");
    names.append(format.name);
  }
  return {std::nullopt, "not a picture (" + names + ")"};
}

}  // namespace images
