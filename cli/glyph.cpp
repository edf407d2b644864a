// glyph: one user character as TBL_CHAR, from art or a built-in glyph.
#include "cli/command.h"
#include "cli/messages.h"
#include "display/art.h"
#include "glyph/glyph_table.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--builtin", "CODE", "the built-in glyph of the character code CODE, 33 to 53, for FILE"},
    {"--char", "X",
     "the glyph of the character X for FILE: the Cyrillic ROM's, one drawn for the letters of "
     "other Cyrillic alphabets, or, with --font, the font's"},
    {"--font", "FILE", "with --char: a bitmap font (PCF, BDF) to draw X from"},
    {"--art", "", "the glyph as its art of '#' and '.' instead of the table"},
};

// The glyph of one character, as the plan would draw it.
Glyph CharacterGlyph(Session& session, const Invocation& call, std::string text) {
  session.Decode(text, "glyph --char");
  char32_t c = 0;
  std::size_t count = 0;
  ForEachCodePoint(NfcText(text).View(), [&](char32_t point, std::string_view) {
    c = point;
    ++count;
  });
  if (count != 1)
    throw Failure{"glyph --char: one character expected, " + std::to_string(count) + " given"};
  // The command's --font, or the one before the command: one font either way.
  const std::string* path = call.Option("--font");
  if (path == nullptr && !call.global.settings.font.empty()) path = &call.global.settings.font;
  std::shared_ptr<const BitmapFont> font;
  if (path != nullptr) {
    font = ReadFont(*path);
    // Only the font's glyph: it is the one asked for.
    const auto drawn = font->Draw(c);
    if (!drawn) throw Failure{"glyph --char: the font '" + *path + "' has no '" + text + "'"};
    if (drawn->lost > 0) {
      session.Warn("glyph --char: the font's glyph lost " + std::to_string(drawn->lost) +
                   " dots outside the 5 x 8 cell");
    }
    return drawn->glyph;
  }
  const auto planned = PlanGlyph(c, {true, nullptr});
  if (!planned) {
    throw Failure{"glyph --char: no glyph for '" + text + "' (a font has it: --font FILE)"};
  }
  return planned->glyph;
}

void RunGlyph(Session& session, const Invocation& call) {
  TableSource source;
  source.kind = TableKind::Glyph;
  if (call.Has("--font") && !call.Has("--char")) throw Failure{"glyph --font needs --char X"};
  if (const std::string* character = call.Option("--char")) {
    if (!call.operands.empty() || call.Has("--builtin")) {
      throw Failure{"glyph --char takes no file and no --builtin"};
    }
    source.glyph = CharacterGlyph(session, call, *character);
  } else if (const std::string* builtin = call.Option("--builtin")) {
    if (!call.operands.empty()) throw Failure{"glyph --builtin takes no file"};
    const int last = kFirstBuiltinCode + static_cast<int>(BuiltinGlyphs.size()) - 1;
    const int code = ParseNumber(*builtin, kFirstBuiltinCode, last, "glyph --builtin");
    source.glyph = LoadBuiltinGlyph(Glyph{}, code - kFirstBuiltinCode);
  } else {
    if (call.operands.size() > 1) {
      throw Failure{"glyph: at most 1 file expected, " + std::to_string(call.operands.size()) +
                    " given"};
    }
    const std::string path = call.operands.empty() ? "-" : call.operands[0];
    auto parsed = ParseGlyphArt(ReadArt(session, path));
    if (auto* error = std::get_if<InputError>(&parsed)) {
      throw Failure{"glyph " + (path == "-" ? std::string("input") : "'" + path + "'") + ": " +
                    Words(error->message)};
    }
    source.glyph = std::get<Glyph>(parsed);
  }
  if (call.Has("--art")) {
    session.Write(GlyphArt(source.glyph));
    return;
  }
  WriteOneTable(session, call, std::move(source));
}

}  // namespace

const Command& GlyphCommand() {
  static const Command command{
      "glyph",
      "[FILE|-]",
      "a 5 x 8 user character as the table TBL_CHAR, read from FILE or standard input:\n"
      "8 lines of 5 cells, '#' on and '.' off\n",
      kOptions,
      RunGlyph,
      true};
  return command;
}

}  // namespace lcd::cli
