#include "display/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "glyph/glyph_table.h"

namespace lcd {

struct BitmapFont::Face {
  std::string bytes;  // FreeType reads the face from them while it lives
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

BitmapFont::BitmapFont(std::unique_ptr<Face> face, int ascent)
    : face_(std::move(face)), ascent_(ascent) {}

BitmapFont::~BitmapFont() = default;

std::variant<std::shared_ptr<const BitmapFont>, std::string> BitmapFont::Load(std::string bytes) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  if (FT_Init_FreeType(&face->library) != 0) return std::string("FreeType does not start");
  if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                         static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
    return std::string("not a font FreeType reads");
  }
  FT_Face f = face->face;
  if (f->num_fixed_sizes <= 0) return std::string("a font without a bitmap strike");
  int best = 0;
  for (int i = 1; i < f->num_fixed_sizes; ++i) {
    if (std::abs(f->available_sizes[i].height - 8) <
        std::abs(f->available_sizes[best].height - 8)) {
      best = i;
    }
  }
  if (FT_Select_Size(f, best) != 0) return std::string("its bitmap strike cannot be chosen");
  FT_Select_Charmap(f, FT_ENCODING_UNICODE);
  const int ascent = static_cast<int>(f->size->metrics.ascender / 64);
  return std::shared_ptr<const BitmapFont>(new BitmapFont(std::move(face), ascent));
}

std::optional<BitmapFont::Drawn> BitmapFont::Draw(char32_t c) const {
  const std::lock_guard lock(mutex_);
  FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, c);
  if (index == 0) return std::nullopt;
  if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) {
    return std::nullopt;
  }
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Drawn drawn;
  GlyphRows rows{};
  if (bitmap.rows > 0 && bitmap.width > 0 && bitmap.buffer == nullptr) {
    // A BDF glyph with a bounding box and no BITMAP rows: FreeType gives its
    // size but no dots, and X's own reader calls such a font corrupt.
    return std::nullopt;
  }
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* line = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[x / 8] >> (7 - x % 8)) & 1
                                                              : line[x] >= 128;
      if (!on) continue;
      // The baseline of the font on the ROM's baseline.
      const int row = kBaselineRow - slot->bitmap_top + static_cast<int>(y);
      const int column = slot->bitmap_left + static_cast<int>(x);
      if (row < 0 || row >= kGlyphRows || column < 0 || column >= kGlyphColumns) {
        ++drawn.lost;
        continue;
      }
      rows[static_cast<std::size_t>(row)] |=
          static_cast<std::uint8_t>(1u << (kGlyphColumns - 1 - column));
    }
  }
  drawn.glyph = GlyphFromRows(rows);
  return drawn;
}

}  // namespace lcd
