// The pictures of picture mode, embedded in the program.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace images {

using Picture = std::span<const unsigned char>;

extern const Picture ArchArt;    ///< PNG
extern const Picture quibArt;    ///< the same bytes as ArchArt
extern const Picture UbuntuArt;  ///< JPEG
extern const Picture UbuntuPng;  ///< UbuntuArt's drawing as a PNG, for protocols that take PNG only

/// Distribution id to picture.
extern const std::unordered_map<std::string_view, Picture> DistroImages;

/// The picture for id, empty when it has none.
Picture pictureFor(std::string_view id);
/// The picture for id as a PNG file (the same bytes as pictureFor's where that is one), empty when it has none.
Picture pngFor(std::string_view id);

}  // namespace images
