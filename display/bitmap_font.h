// A bitmap font read with FreeType (PCF, also gzip-compressed, BDF and the
// like): one of its characters as a 5 × 8 user character, placed by its
// baseline where the ROM's letters sit.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "codes/message.h"
#include "glyph/glyph.h"

namespace lcd {

class BitmapFont {
 public:
  // The font in bytes; an error when FreeType cannot read it, it has no
  // bitmap strike or it is a colour font. Of several strikes, the one nearest
  // eight dots high. Strikes of 1, 2, 4 and 8 bits a pixel are read; a grey
  // pixel is a dot when it has at least half the full level of ink.
  static std::variant<std::shared_ptr<const BitmapFont>, Message> Load(std::string bytes);
  ~BitmapFont();
  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  struct Drawn {
    Glyph glyph;
    int lost = 0;  // dots outside the 5 × 8 cell, cut off
  };
  // The character's glyph; none when the font lacks it or gives no dots for
  // it (a BDF glyph with a bounding box but no BITMAP rows).
  std::optional<Drawn> Draw(char32_t c) const;
  // Dots above the baseline in the font's strike.
  int Ascent() const { return ascent_; }

 private:
  struct Face;
  explicit BitmapFont(std::unique_ptr<Face> face, int ascent);
  std::unique_ptr<Face> face_;
  int ascent_;
  mutable std::mutex mutex_;  // FreeType draws one glyph at a time into the face
};

// The row of the cell the ROM's letters stand on: rows 0-6 above it, row 7
// for tails.
inline constexpr int kBaselineRow = 7;

}  // namespace lcd
