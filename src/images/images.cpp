#include "images/images.h"

#include <cstdint>

// The picture files are assembled into read-only data; FLUFFYSCAN_IMAGES_DIR names their folder. The
// assembler also stores each file's length, so no pointer difference between two symbols is needed.
// The bytes go to .lrodata, which the x86-64 linker gives a segment of its own: start-up maps whole runs of
// the program file around each page it touches, and would otherwise map both pictures in every run. The
// lengths, read at start-up, stay in .rodata.
// clang-format off
#define FLUFFYSCAN_INCBIN(sym, file)                              \
  __asm__(".pushsection .lrodata,\"a\"\n"                         \
          ".balign 16\n"                                          \
          ".global " #sym "_data\n"                               \
          ".hidden " #sym "_data\n"                               \
          ".type " #sym "_data, %object\n"                        \
          #sym "_data:\n"                                         \
          ".incbin \"" FLUFFYSCAN_IMAGES_DIR "/" file "\"\n"      \
          "1:\n"                                                  \
          ".size " #sym "_data, 1b - " #sym "_data\n"             \
          ".popsection\n"                                         \
          ".pushsection .rodata\n"                                \
          ".balign 8\n"                                           \
          ".global " #sym "_size\n"                               \
          ".hidden " #sym "_size\n"                               \
          ".type " #sym "_size, %object\n"                        \
          #sym "_size:\n"                                         \
          ".quad 1b - " #sym "_data\n"                            \
          ".size " #sym "_size, 8\n"                              \
          ".popsection\n");                                       \
  extern "C" const unsigned char sym##_data[];                    \
  extern "C" const std::uint64_t sym##_size;
// clang-format on

FLUFFYSCAN_INCBIN(fluffyscan_arch_png, "arch.png")
FLUFFYSCAN_INCBIN(fluffyscan_ubuntu_jpg, "ubuntu.jpg")
FLUFFYSCAN_INCBIN(fluffyscan_ubuntu_png, "ubuntu.png")

namespace images {

const Picture ArchArt(fluffyscan_arch_png_data, fluffyscan_arch_png_size);
const Picture quibArt = ArchArt;
const Picture UbuntuArt(fluffyscan_ubuntu_jpg_data, fluffyscan_ubuntu_jpg_size);
const Picture UbuntuPng(fluffyscan_ubuntu_png_data, fluffyscan_ubuntu_png_size);

const std::unordered_map<std::string_view, Picture> DistroImages = {
    {"arch", ArchArt},
    {"quib", quibArt},
    {"ubuntu", UbuntuArt},
};

Picture pictureFor(std::string_view id) {
  auto it = DistroImages.find(id);
  return it == DistroImages.end() ? Picture() : it->second;
}

Picture pngFor(std::string_view id) {
  Picture picture = pictureFor(id);
  return picture.data() == UbuntuArt.data() ? UbuntuPng : picture;
}

}  // namespace images
