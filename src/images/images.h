// The pictures of picture mode, embedded in the program.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace images {

using Picture = std::span<const unsigned char>;

/// A picture file embedded in the program: where its bytes lie and its length, both fixed when it is linked.
struct Embedded {
  const unsigned char* data;
  const std::uint64_t* size;
  operator Picture() const { return {data, static_cast<size_t>(*size)}; }  // NOLINT(google-explicit-constructor)
};

extern const Embedded ArchArt;    ///< PNG
extern const Embedded quibArt;    ///< the same bytes as ArchArt
extern const Embedded UbuntuArt;  ///< JPEG
extern const Embedded UbuntuPng;  ///< UbuntuArt's drawing as a PNG, for protocols that take PNG only

/// One entry of the picture table.
struct DistroImage {
  std::string_view id;
  Embedded picture;
};
/// Distribution id to picture.
extern const std::array<DistroImage, 3> DistroImages;

/// The picture for id, empty when it has none.
Picture pictureFor(std::string_view id);
/// The picture for id as a PNG file (the same bytes as pictureFor's where that is one), empty when it has none.
Picture pngFor(std::string_view id);

}  // namespace images
