// JPEG files by libjpeg-turbo: decoded already made smaller by the library's own scaling (scale_num/8), the
// rows made smaller still as they come, and the EXIF orientation applied. Any warning of the library counts
// as an error: for a file cut short it would pad the picture with grey, for corrupt data go on with garbage.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t before it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <memory>

#include "images/codecs.h"
#include "images/exif.h"
#include "images/reduce.h"

namespace images {

namespace {

constexpr size_t kBuffer = size_t{64} * 1024;

// One decoding, on the heap: libjpeg leaves by a long jump, which must find it as it was.
struct Job {
  explicit Job(Source& source) : source(source) {}
  Source& source;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  jpeg_source_mgr input{};
  unsigned char buffer[kBuffer]{};
  std::string message;  // libjpeg's words for what stopped it
  std::string reason;   // ours, when we stopped it
  bool decoded = false;
  std::unique_ptr<RowReducer> reducer;
  std::vector<unsigned char> row, rgba;
  unsigned orientation = 1;
  uint32_t width = 0, height = 0;  // as shown, turned by the orientation
};

Job& jobOf(j_common_ptr cinfo) { return *static_cast<Job*>(cinfo->client_data); }

[[noreturn]] void onError(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, text);
  jobOf(cinfo).message = text;
  std::longjmp(jobOf(cinfo).jump, 1);
}

void onMessage(j_common_ptr cinfo, int level) {
  if (level < 0) onError(cinfo);  // a warning; trace messages (0 and up) are left unsaid
}

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr cinfo) {
  Job& job = *static_cast<Job*>(cinfo->client_data);
  const size_t got = job.source.readSome(job.buffer, kBuffer);
  if (got == 0) {
    job.reason = job.source.failure().empty() ? "truncated" : job.source.failure();
    std::longjmp(job.jump, 1);
  }
  cinfo->src->next_input_byte = job.buffer;
  cinfo->src->bytes_in_buffer = got;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  while (count > 0) {
    if (src->bytes_in_buffer == 0) fillInput(cinfo);
    const size_t some = std::min(src->bytes_in_buffer, static_cast<size_t>(count));
    src->next_input_byte += some;
    src->bytes_in_buffer -= some;
    count -= static_cast<long>(some);
  }
}

void termSource(j_decompress_ptr) {}

// The least n for which libjpeg's scaling by n/8 still gives at least the pixels kept.
unsigned scaleFor(uint32_t width, uint32_t height) {
  const Size kept = fitWithin(width, height, kDecodedSide);
  for (unsigned n = 1; n < 8; ++n) {
    if ((uint64_t{width} * n + 7) / 8 >= kept.width && (uint64_t{height} * n + 7) / 8 >= kept.height) return n;
  }
  return 8;
}

// The first EXIF orientation among the saved APP1 segments.
unsigned orientationOf(j_decompress_ptr cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1) continue;
    const unsigned o = exifOrientation({m->data, m->data_length});
    if (o != 1) return o;
  }
  return 1;
}

// Everything between the long jump's start and its landing: no object here has a destructor to skip.
void decode(Job& job) {
  j_decompress_ptr cinfo = &job.cinfo;
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(cinfo, TRUE);
  const uint32_t width = cinfo->image_width, height = cinfo->image_height;
  if (uint64_t{width} * height > kMaxStreamedPixels) {
    job.reason = tooManyPixels(width, height, kMaxStreamedPixels);
    std::longjmp(job.jump, 1);
  }
  if (jpeg_has_multiple_scans(cinfo) != 0) {
    // A progressive file's coefficients are held whole until its last scan: 128 bytes a block.
    uint64_t bytes = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
      bytes += uint64_t{cinfo->comp_info[c].width_in_blocks} * cinfo->comp_info[c].height_in_blocks * 128;
    if (bytes > kMaxCoefficientBytes) {
      const uint64_t most = kMaxCoefficientBytes * width * height / bytes;
      job.reason = tooManyPixels(width, height, most,
                                 "a progressive JPEG of " + std::to_string(cinfo->num_components) + " components");
      std::longjmp(job.jump, 1);
    }
  }
  job.orientation = orientationOf(cinfo);
  job.width = job.orientation >= 5 ? height : width;
  job.height = job.orientation >= 5 ? width : height;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  cinfo->scale_num = scaleFor(width, height);
  cinfo->scale_denom = 8;
  jpeg_start_decompress(cinfo);
  const uint32_t w = cinfo->output_width, h = cinfo->output_height;
  job.reducer = std::make_unique<RowReducer>(Size{w, h}, fitWithin(w, h, kDecodedSide));
  job.row.resize(size_t{w} * static_cast<size_t>(cinfo->output_components));
  job.rgba.resize(size_t{w} * 4);
  // Adobe's CMYK files (Photoshop's, ImageMagick's) store the inks inverted, and say so with their marker.
  const bool inverted = cinfo->saw_Adobe_marker != 0;
  while (cinfo->output_scanline < h) {
    JSAMPROW row = job.row.data();
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) continue;
    if (!cmyk) {
      job.reducer->addRow(job.row.data());
      continue;
    }
    for (uint32_t x = 0; x < w; ++x) {
      const unsigned char* ink = &job.row[size_t{x} * 4];
      unsigned char* o = &job.rgba[size_t{x} * 4];
      const unsigned k = inverted ? ink[3] : 255u - ink[3];
      for (int c = 0; c < 3; ++c) {
        const unsigned v = inverted ? ink[c] : 255u - ink[c];
        o[c] = static_cast<unsigned char>((v * k + 127) / 255);
      }
      o[3] = 255;
    }
    job.reducer->addRow(job.rgba.data());
  }
  jpeg_finish_decompress(cinfo);
}

}  // namespace

DecodeResult decodeJpegFile(Source& source) {
  const std::unique_ptr<Job> job = std::make_unique<Job>(source);
  j_decompress_ptr cinfo = &job->cinfo;
  cinfo->err = jpeg_std_error(&job->errors);
  job->errors.error_exit = onError;
  job->errors.emit_message = onMessage;
  cinfo->client_data = job.get();
  if (setjmp(job->jump) == 0) {
    jpeg_create_decompress(cinfo);
    job->input.init_source = initSource;
    job->input.fill_input_buffer = fillInput;
    job->input.skip_input_data = skipInput;
    job->input.resync_to_restart = jpeg_resync_to_restart;
    job->input.term_source = termSource;
    cinfo->src = &job->input;
    decode(*job);
    job->decoded = true;
  }
  jpeg_destroy_decompress(cinfo);
  if (!job->decoded) {
    if (!job->reason.empty()) return {std::nullopt, job->reason};
    return {std::nullopt, "damaged JPEG (" + job->message + ")"};
  }
  return {Decoded{oriented(job->reducer->finish(), job->orientation), job->width, job->height, {}, {}}, {}};
}

}  // namespace images
