#include "cli/png.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace lcd::cli {
namespace {

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void Flush(png_structp) {}

// libpng reports errors by a long jump back into here: nothing in this
// function may need a destructor across it.
bool Encode(const Bitmap& bitmap, const std::vector<png_bytep>& rows, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width),
               static_cast<png_uint_32>(bitmap.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodePng(const Bitmap& bitmap) {
  const auto width = static_cast<std::size_t>(bitmap.width);
  std::vector<png_byte> rgb(bitmap.pixels.size() * 3);
  for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
    rgb[3 * i] = static_cast<png_byte>(bitmap.pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(bitmap.pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(bitmap.pixels[i]);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = &rgb[y * width * 3];
  std::string out;
  if (!Encode(bitmap, rows, &out)) return {};
  return out;
}

}  // namespace lcd::cli
