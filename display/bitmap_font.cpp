#include "display/bitmap_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <limits>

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

namespace {

// Bits a pixel in the pixel modes of bitmap strikes: mono, and grey of 2, 4
// and 8 bits (BDF's SIZE with its depth, grey embedded bitmaps); 0 for the
// others, which are not dots: colour and the subpixel modes of outlines.
unsigned BitsPerPixel(unsigned char mode) {
  switch (mode) {
    case FT_PIXEL_MODE_MONO:
      return 1;
    case FT_PIXEL_MODE_GRAY2:
      return 2;
    case FT_PIXEL_MODE_GRAY4:
      return 4;
    case FT_PIXEL_MODE_GRAY:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

BitmapFont::BitmapFont(std::unique_ptr<Face> face, int ascent)
    : face_(std::move(face)), ascent_(ascent) {}

BitmapFont::~BitmapFont() = default;

std::variant<std::shared_ptr<const BitmapFont>, Message> BitmapFont::Load(std::string bytes) {
  auto face = std::make_unique<Face>();
  face->bytes = std::move(bytes);
  if (FT_Init_FreeType(&face->library) != 0) return Say(MessageKind::FontLibraryFails);
  if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte*>(face->bytes.data()),
                         static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
    return Say(MessageKind::FontNotReadable);
  }
  FT_Face f = face->face;
  if (f->num_fixed_sizes <= 0) return Say(MessageKind::FontNoBitmapStrike);
  // Colour strikes are pictures, not dots a cell can show.
  if (FT_HAS_COLOR(f)) return Say(MessageKind::FontColour);
  int best = 0;
  for (int i = 1; i < f->num_fixed_sizes; ++i) {
    if (std::abs(f->available_sizes[i].height - 8) <
        std::abs(f->available_sizes[best].height - 8)) {
      best = i;
    }
  }
  if (FT_Select_Size(f, best) != 0) return Say(MessageKind::FontStrikeNotChosen);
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
  const unsigned bits = BitsPerPixel(bitmap.pixel_mode);
  if (bits == 0) return std::nullopt;  // not dots (Load refuses colour fonts)
  Drawn drawn;
  if (bitmap.rows == 0 || bitmap.width == 0) return drawn;
  const std::size_t row_bytes = (static_cast<std::size_t>(bitmap.width) * bits + 7) / 8;
  const std::size_t pitch = static_cast<std::size_t>(std::abs(static_cast<long>(bitmap.pitch)));
  if (bitmap.buffer == nullptr || pitch < row_bytes) {
    // A BDF glyph with a bounding box and no BITMAP rows: FreeType gives its
    // size but no dots, and X's own reader calls such a font corrupt.
    return std::nullopt;
  }
  // Each pixel is the level of ink 0 to 2^bits - 1, packed from the most
  // significant bit; a dot is on at half the full level or more: 1 of 1,
  // 2 of 3, 8 of 15, 128 of 255.
  const unsigned full = (1u << bits) - 1;
  long lost = 0;
  GlyphRows rows{};
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // A negative pitch stores the bottom row first.
    const unsigned stored = bitmap.pitch >= 0 ? y : bitmap.rows - 1 - y;
    const unsigned char* line = bitmap.buffer + stored * pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const unsigned level = (line[bit / 8] >> (8 - bits - bit % 8)) & full;
      if (2 * level <= full) continue;  // under half
      // The baseline of the font on the ROM's baseline.
      const long row = kBaselineRow - static_cast<long>(slot->bitmap_top) + y;
      const long column = static_cast<long>(slot->bitmap_left) + x;
      if (row < 0 || row >= kGlyphRows || column < 0 || column >= kGlyphColumns) {
        ++lost;
        continue;
      }
      rows[static_cast<std::size_t>(row)] |=
          static_cast<std::uint8_t>(1u << (kGlyphColumns - 1 - column));
    }
  }
  drawn.glyph = GlyphFromRows(rows);
  drawn.lost = static_cast<int>(std::min<long>(lost, std::numeric_limits<int>::max()));
  return drawn;
}

}  // namespace lcd
