// Reading one's own picture file: opened so that nothing stalls the run, read in pieces while it is decoded.
#pragma once

#include <string>

#include "images/picture_file.h"

namespace images {

/// The picture file at path decoded (see decodePicture), or why not in plain words: it is missing, a directory
/// or a device, cannot be read, holds more than sys::kFileLimit bytes, or is no picture. A FIFO is read to its
/// end; one without a writer is an empty file.
DecodeResult loadPicture(const std::string& path);

}  // namespace images
