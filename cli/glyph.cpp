// glyph: one user character as TBL_CHAR, from art or a built-in glyph.
#include "cli/command.h"
#include "display/art.h"
#include "glyph/glyph_table.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--builtin", "CODE", "the built-in glyph of the character code CODE, 33 to 53, for FILE"},
};

void RunGlyph(Session& session, const Invocation& call) {
  TableSource source;
  source.kind = TableKind::Glyph;
  if (const std::string* builtin = call.Option("--builtin")) {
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
                    error->message};
    }
    source.glyph = std::get<Glyph>(parsed);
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
