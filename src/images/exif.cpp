/*
 * Has libexif parse the segment into a tree and takes the orientation from its first directory,
 * falling back to 1 when no usable value comes out.
 */
#include "images/exif.h"

#include <libexif/exif-data.h>

namespace images {

unsigned exifOrientation(std::span<const unsigned char> app1) {
  ExifData* data = exif_data_new();
  if (data == nullptr) return 1;
  // Read as stored: no maker notes interpreted, nothing added or mended to suit the standard.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(data, app1.data(), static_cast<unsigned>(app1.size()));
  unsigned orientation = 1;
  const ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // Format and size are checked first because exif_get_short reads two bytes from the entry's
  // data, in the byte order the segment declares.
  if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
    const unsigned value = exif_get_short(entry->data, exif_data_get_byte_order(data));
    if (value >= 1 && value <= 8) orientation = value;
  }
  exif_data_unref(data);
  return orientation;
}

}  // namespace images
