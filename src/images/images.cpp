#include "images/images.h"

#include <cstdint>

// The picture files are assembled into read-only data; FLUFFYSCAN_IMAGES_DIR names their folder. The
// assembler also stores each file's length, so no pointer difference between two symbols is needed.
// The bytes go to .lrodata, which the x86-64 linker gives a segment of its own: start-up maps whole runs of
// the program file around each page it touches, and would otherwise map both pictures in every run. The
// lengths stay in .rodata.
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

// Constant from the start: the table holds the addresses of the bytes and lengths, not copies of them.
constinit const Embedded ArchArt{fluffyscan_arch_png_data, &fluffyscan_arch_png_size};
constinit const Embedded quibArt{fluffyscan_arch_png_data, &fluffyscan_arch_png_size};
constinit const Embedded UbuntuArt{fluffyscan_ubuntu_jpg_data, &fluffyscan_ubuntu_jpg_size};
constinit const Embedded UbuntuPng{fluffyscan_ubuntu_png_data, &fluffyscan_ubuntu_png_size};

constinit const std::array<DistroImage, 3> DistroImages = {{
    {"arch", {fluffyscan_arch_png_data, &fluffyscan_arch_png_size}},
    {"quib", {fluffyscan_arch_png_data, &fluffyscan_arch_png_size}},
    {"ubuntu", {fluffyscan_ubuntu_jpg_data, &fluffyscan_ubuntu_jpg_size}},
}};

Picture pictureFor(std::string_view id) {
  for (const DistroImage& entry : DistroImages) {
    if (entry.id == id) return entry.picture;
  }
  return {};
}

Picture pngFor(std::string_view id) {
  Picture picture = pictureFor(id);
  return picture.data() == UbuntuArt.data ? UbuntuPng : picture;
}

}  // namespace images
