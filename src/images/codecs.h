// The decoders of picture_file.h, one a format, each over its library; source is positioned at the file's
// first byte. Each gives the picture fitted within kDecodedSide (see picture_file.h).
#pragma once

#include "images/picture_file.h"

namespace images {

DecodeResult decodePngFile(Source& source);
DecodeResult decodeJpegFile(Source& source);
DecodeResult decodeGifFile(Source& source);
DecodeResult decodeWebpFile(Source& source);

}  // namespace images
