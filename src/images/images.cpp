#include "images/images.h"

// The picture files are assembled into read-only data; FLUFFYSCAN_IMAGES_DIR names their folder.
#define FLUFFYSCAN_INCBIN(sym, file)              \
  __asm__(                                        \
      ".section .rodata\n"                        \
      ".global " #sym                             \
      "_start\n"                                  \
      ".balign 16\n" #sym                         \
      "_start:\n"                                 \
      ".incbin \"" FLUFFYSCAN_IMAGES_DIR "/" file \
      "\"\n"                                      \
      ".global " #sym "_end\n" #sym               \
      "_end:\n"                                   \
      ".previous\n");                             \
  extern "C" const unsigned char sym##_start[];   \
  extern "C" const unsigned char sym##_end[];

FLUFFYSCAN_INCBIN(fluffyscan_arch_png, "arch.png")
FLUFFYSCAN_INCBIN(fluffyscan_ubuntu_jpg, "ubuntu.jpg")

namespace images {

const Picture ArchArt(fluffyscan_arch_png_start, fluffyscan_arch_png_end);
const Picture quibArt = ArchArt;
const Picture UbuntuArt(fluffyscan_ubuntu_jpg_start, fluffyscan_ubuntu_jpg_end);

const std::unordered_map<std::string_view, Picture> DistroImages = {
    {"arch", ArchArt},
    {"quib", quibArt},
    {"ubuntu", UbuntuArt},
};

Picture pictureFor(std::string_view id) {
  auto it = DistroImages.find(id);
  return it == DistroImages.end() ? Picture() : it->second;
}

}  // namespace images
