// PNG files by libpng: rows made smaller as they are read, except an interlaced file's, which is decoded whole.
#include <png.h>

#include <csetjmp>
#include <memory>

#include "images/codecs.h"
#include "images/reduce.h"

namespace images {

namespace {

// One decoding, on the heap: libpng leaves by a long jump, which must find it as it was.
struct Job {
  explicit Job(Source& source) : source(source) {}
  Source& source;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;  // libpng's words for the error that stopped it
  std::string reason;   // ours, when we stopped it
  bool decoded = false;
  std::unique_ptr<RowReducer> reducer;
  std::vector<unsigned char> pixels;  // an interlaced picture whole, else one row
  std::vector<png_bytep> rows;
  uint32_t width = 0, height = 0;
};

void readData(png_structp png, png_bytep out, png_size_t n) {
  auto* job = static_cast<Job*>(png_get_io_ptr(png));
  if (job->source.read(out, n) < n) png_error(png, "cut short");
}

void onError(png_structp png, png_const_charp message) {
  static_cast<Job*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// Warnings (a bad CRC in a chunk that only annotates, say) leave the picture as libpng reads it.
void onWarning(png_structp, png_const_charp) {}

// Everything between the long jump's start and its landing: no object here has a destructor to skip.
void decode(Job& job) {
  png_structp png = job.png;
  png_infop info = job.info;
  png_set_read_fn(png, &job, readData);
  // libpng's own bound on a side is a million; the pixels are bounded below, with a reason to tell.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  job.width = width;
  job.height = height;
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > kMaxStreamedPixels || (interlaced && pixels > kMaxWholePixels)) {
    job.reason = interlaced ? tooManyPixels(width, height, kMaxWholePixels, "an interlaced PNG")
                            : tooManyPixels(width, height, kMaxStreamedPixels);
    png_longjmp(png, 1);
  }
  // Every kind of PNG as 8-bit RGBA: palettes and grey expanded, transparency made alpha, 16 bits scaled.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  if (interlaced) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  job.reducer = std::make_unique<RowReducer>(Size{width, height}, fitWithin(width, height, kDecodedSide));
  if (interlaced) {
    job.pixels.resize(pixels * 4);
    job.rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) job.rows[y] = job.pixels.data() + size_t{y} * width * 4;
    png_read_image(png, job.rows.data());
    for (png_bytep row : job.rows) job.reducer->addRow(row);
  } else {
    job.pixels.resize(size_t{width} * 4);
    for (uint32_t y = 0; y < height; ++y) {
      png_read_row(png, job.pixels.data(), nullptr);
      job.reducer->addRow(job.pixels.data());
    }
  }
  // To its end chunk, as a file cut short after its last row is still cut short.
  png_read_end(png, nullptr);
}

}  // namespace

DecodeResult decodePngFile(Source& source) {
  const std::unique_ptr<Job> job = std::make_unique<Job>(source);
  job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.get(), onError, onWarning);
  if (job->png != nullptr) job->info = png_create_info_struct(job->png);
  if (job->info == nullptr) {
    png_destroy_read_struct(&job->png, nullptr, nullptr);
    return {std::nullopt, "out of memory"};
  }
  if (setjmp(png_jmpbuf(job->png)) == 0) {
    decode(*job);
    job->decoded = true;
  }
  png_destroy_read_struct(&job->png, &job->info, nullptr);
  if (!job->decoded) {
    if (!job->reason.empty()) return {std::nullopt, job->reason};
    return {std::nullopt, failedBecause(source, "PNG (" + job->message + ")")};
  }
  return {Decoded{job->reducer->finish(), job->width, job->height, {}, {}}, {}};
}

}  // namespace images
