// import: the user characters of a table in a source file, back into a bank
// file (or their art), so that they can be edited and written anew.
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "codes/table_import.h"
#include "display/art.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"-o", "FILE", "the bank file (standard output without -o)"},
    {"--label", "NAME", "the table under the label NAME, where the file has several"},
    {"--art", "", "only the glyphs read, as art, instead of the bank of eight"},
};

void RunImport(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"import: 1 source file expected (or - for standard input), " +
                  std::to_string(call.operands.size()) + " given"};
  }
  const std::string& path = call.operands[0];
  const std::string name = path == "-" ? std::string("input") : "'" + path + "'";
  const std::string* label = call.Option("--label");
  GlyphTableReader reader(label == nullptr ? std::string() : *label);
  ReadPieces(session, path, [&](std::string_view piece) { reader.Read(piece); });
  const ImportResult result = reader.Finish();
  if (const auto* failure = std::get_if<ImportFailure>(&result)) {
    throw Failure{"import " + name + ": " + Words(MessageOf(*failure))};
  }
  const ImportedTable& table = std::get<ImportedTable>(result);
  std::string out;
  if (call.Has("--art")) {
    const std::vector<Glyph> glyphs = GlyphsOf(table);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      if (i > 0) out += '\n';
      out += GlyphArt(glyphs[i]);
    }
  } else {
    if (!table.table.addressed && table.glyphs.size() > kUserCharacters) {
      throw Failure{"import " + name + ": " + std::to_string(table.glyphs.size()) +
                    " glyphs, a bank holds 8 (--art writes them all)"};
    }
    out = BankArt(BankOf(table));
  }
  const std::string* output = call.Option("-o");
  if (output == nullptr || *output == "-") {
    session.Write(out);
    return;
  }
  OutputFiles files;
  files.Reads(path);
  files.Writes(*output, std::move(out));
  files.Commit();
}

}  // namespace

const Command& ImportCommand() {
  static const Command command{
      "import", "FILE|-",
      "the user characters of a table in a source file (any format of the program's, and\n"
      "as written by hand: DB, .db, .byte, DT, C arrays; 31, 0x1F, $1F, 1Fh, 0b11111,\n"
      "B11111), eight rows a glyph or a screen's slots and rows, as a bank file; the\n"
      "file's code and its other tables are passed over\n",
      kOptions, RunImport};
  return command;
}

}  // namespace lcd::cli
