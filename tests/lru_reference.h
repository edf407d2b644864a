// A plain run-time allocator of user characters, as firmware libraries do
// it: a glyph takes a slot when it is first drawn, and when no slot is free
// the one used least recently is taken. It is the reference the build's
// plan of screens is measured against.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "display/bank.h"

namespace lcd::reference {

struct LruOutcome {
  std::size_t loads = 0;  // slots loaded, over all the screens
  std::size_t wrong = 0;  // characters shown with another glyph than their own
};

// Draws the screens in turn, each a list of the glyphs its characters need
// in the order they are drawn (a glyph as often as it is drawn).
inline LruOutcome RunLru(const std::vector<std::vector<Glyph>>& screens) {
  LruOutcome outcome;
  std::array<std::optional<Glyph>, kUserCharacters> slots{};
  std::array<std::size_t, kUserCharacters> last_use{};
  std::size_t clock = 0;
  for (const std::vector<Glyph>& screen : screens) {
    // Which slot each drawn character ends up showing, to find the wrong ones.
    std::vector<std::size_t> drawn_in;
    for (const Glyph& glyph : screen) {
      ++clock;
      std::size_t slot = 0;
      while (slot < slots.size() && slots[slot] != glyph) ++slot;
      if (slot == slots.size()) {
        slot = 0;
        for (std::size_t k = 0; k < slots.size(); ++k) {
          if (!slots[k]) {
            slot = k;
            break;
          }
          if (last_use[k] < last_use[slot]) slot = k;
        }
        slots[slot] = glyph;
        ++outcome.loads;
      }
      last_use[slot] = clock;
      drawn_in.push_back(slot);
    }
    for (std::size_t i = 0; i < screen.size(); ++i) {
      if (slots[drawn_in[i]] != screen[i]) ++outcome.wrong;
    }
  }
  return outcome;
}

}  // namespace lcd::reference
