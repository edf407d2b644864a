// The routines in C99 (c) and in the C++ of Arduino sketches (arduino).
#include <string>

#include "codes/listing.h"
#include "project/routine_writers.h"

namespace lcd::routines {
namespace {

std::string Number(int value) {
  return std::to_string(value);
}

class CWriter {
 public:
  CWriter(const Plan& plan, Out& out) : plan_(plan), out_(out) {
    codes_.flash = plan.progmem;  // every table the helpers read is a C array
  }
  void Write();

 private:
  // The hooks' calls, on controller e when the module has two.
  std::string Command(std::string_view e, std::string_view byte) const;
  std::string Data(std::string_view e, std::string_view byte) const;
  // A byte of table at pointer.
  static std::string Byte(const TableRead& table, std::string_view pointer);
  std::string Byte(std::string_view pointer) const { return Byte(codes_, pointer); }
  // The helpers' first parameter and argument: the controller, where the
  // hooks take one.
  std::string EParameter() const { return plan_.twoControllers ? "uint8_t e, " : ""; }
  std::string EArgument(int e) const {
    return plan_.twoControllers ? std::to_string(e) + ", " : "";
  }
  // Opens a routine: its comment and its first line; closes it.
  void Begin(const std::string& name, std::string_view parameters, std::string_view comment,
             std::string_view returns = "void");
  void End() { out_.Line("}"); }
  void Body(std::string_view line, int depth = 1) {
    out_.Line(std::string(static_cast<std::size_t>(2 * depth), ' ') + std::string(line));
  }
  // "lcdtables_write(column, row, codes, count);"
  std::string Write(std::string_view column, std::string_view row, std::string_view codes,
                    std::string_view count) const {
    return "lcdtables_write(" + std::string(column) + ", " + std::string(row) + ", " +
           std::string(codes) + ", " + std::string(count) + ");";
  }

  void Header();
  void Helpers();
  void Banks();
  void Texts();
  void PartLoad(const PartRoutine& part, std::string_view what);
  void Fonts();
  void Bars();
  void Screens();

  const Plan& plan_;
  Out& out_;
  TableRead codes_;  // the C arrays
};

std::string CWriter::Command(std::string_view e, std::string_view byte) const {
  return plan_.command + "(" + (plan_.twoControllers ? std::string(e) + ", " : "") +
         std::string(byte) + ");";
}

std::string CWriter::Data(std::string_view e, std::string_view byte) const {
  return plan_.data + "(" + (plan_.twoControllers ? std::string(e) + ", " : "") +
         std::string(byte) + ");";
}

std::string CWriter::Byte(const TableRead& table, std::string_view pointer) {
  return table.flash ? "pgm_read_byte(" + std::string(pointer) + ")"
                     : "*(" + std::string(pointer) + ")";
}

void CWriter::Begin(const std::string& name, std::string_view parameters, std::string_view comment,
                    std::string_view returns) {
  out_.Line();
  out_.Comment(name + ": " + std::string(comment));
  out_.Line(std::string(returns) + " " + name + "(" +
            (parameters.empty() ? std::string("void") : std::string(parameters)) + ") {");
  out_.Label(name);
}

void CWriter::Header() {
  const bool two = plan_.twoControllers;
  out_.Line();
  out_.Paragraph(
      "Routines that show the tables above on the module. The firmware gives two functions: " +
      plan_.command + " sends an instruction (RS low), " + plan_.data + " a data byte (RS high)" +
      (two ? "; both take the controller first, e = 1 (E1: rows 1-2) or 2 (E2: rows 3-4)." : ".") +
      " Each returns when the controller is ready for the next byte: it waits on the busy flag, "
      "or 37 us (1.52 ms after clear and return home). The routines send every byte through "
      "them, keep no state and allocate nothing. They take the module as the firmware set it "
      "up: two lines, the display on, the address counter incrementing, the display not "
      "shifted. Columns and rows count from 0, the top left cell.");
  // In c the include file opens with it, before the tables.
  if (plan_.progmem && plan_.dialect != Dialect::C) {
    out_.Line("#ifdef __AVR__");
    out_.Line("#include <avr/pgmspace.h>");
    out_.Line("#endif");
  }
  const std::string e = two ? "uint8_t e, " : "";
  out_.Line("void " + plan_.command + "(" + e + "uint8_t byte);");
  out_.Line("void " + plan_.data + "(" + e + "uint8_t byte);");
}

void CWriter::Helpers() {
  const bool two = plan_.twoControllers;
  // The set-address instruction of a cell, from the module's placement.
  Begin("lcdtables_goto", "uint8_t column, uint8_t row",
        std::string("sends the set-DDRAM-address instruction of the cell at column, row") +
            (two ? " and returns its controller." : ".") + " Changes: the address counter.",
        two ? "uint8_t" : "void");
  if (two) Body("uint8_t e = 1;");
  Body("uint8_t address;");
  Body("switch (row) {");
  const auto segments = Segments(plan_.module);
  for (std::size_t row = 0; row < segments.size(); ++row) {
    const bool last = row + 1 == segments.size();
    Body(last ? "default:" : "case " + Number(static_cast<int>(row)) + ":", 2);
    const auto& runs = segments[row];
    // From the last run of the row back: the first whose column it reaches.
    std::string address;
    for (std::size_t r = runs.size(); r-- > 0;) {
      const std::string at =
          "(uint8_t)(" + Hex(runs[r].address) + " + column - " + Number(runs[r].column) + ")";
      address = address.empty()
                    ? at
                    : "column >= " + Number(runs[r + 1].column) + " ? " + address + " : " + at;
    }
    if (runs.size() == 1 && runs[0].column == 0) {
      address = "(uint8_t)(" + Hex(runs[0].address) + " + column)";
    }
    Body("address = " + address + ";", 3);
    if (two && !runs.empty() && runs[0].controller > 0) Body("e = 2;", 3);
    Body("break;", 3);
  }
  Body("}");
  Body(Command("e", "(uint8_t)(0x80 | address)"));
  if (two) Body("return e;");
  End();

  Begin("lcdtables_write", "uint8_t column, uint8_t row, const uint8_t *codes, uint8_t count",
        "writes count codes from codes on, cell after cell from column, row. Changes: DDRAM, the "
        "address counter.");
  Body("uint8_t i;");
  Body(std::string(two ? "uint8_t e = " : "") + "lcdtables_goto(column, row);");
  Body("for (i = 0; i < count; ++i) {");
  std::string starts;
  for (const int start : RunStarts(plan_.module)) {
    starts += (starts.empty() ? "" : " || ") + std::string("column + i == ") + Number(start);
  }
  if (!starts.empty()) {
    Body("if (i > 0 && (" + starts + ")) " + (two ? "e = " : "") +
             "lcdtables_goto((uint8_t)(column + i), row);",
         2);
  }
  Body(Data("e", Byte("codes + i")), 2);
  Body("}");
  End();

  if (!plan_.screens.empty() ||
      std::any_of(plan_.fonts.begin(), plan_.fonts.end(),
                  [](const FontRoutine& f) { return f.part.glyphs.layout == Layout::Addressed; }) ||
      std::any_of(plan_.bars.begin(), plan_.bars.end(),
                  [](const BarRoutine& b) { return b.part.glyphs.layout == Layout::Addressed; })) {
    Begin("lcdtables_load", EParameter() + "const uint8_t *table",
          "loads the user characters of table: a count, then 0x40 | slot * 8 and eight rows "
          "each. Changes: CGRAM, the address counter (left in CGRAM).");
    Body("uint8_t count = " + Byte("table") + ";");
    Body("uint8_t row;");
    Body("table += " + Number(plan_.Stride(1)) + ";");
    Body("for (; count > 0; --count) {");
    Body(Command("e", Byte("table")), 2);
    Body("for (row = 1; row <= 8; ++row) " + Data("e", Byte("table + row")), 2);
    Body("table += " + Number(plan_.Stride(9)) + ";", 2);
    Body("}");
    End();
  }
  if (!plan_.screens.empty()) {
    Begin("lcdtables_text", EParameter() + "const uint8_t *table, uint8_t runs, uint8_t width",
          "writes a screen's rows: runs runs, each 0x80 | its address, then width codes. "
          "Changes: DDRAM, the address counter.");
    Body("uint8_t i;");
    Body("for (; runs > 0; --runs) {");
    Body(Command("e", Byte("table")), 2);
    Body("for (i = 1; i <= width; ++i) " + Data("e", Byte("table + i")), 2);
    Body("table += width + 1;", 2);
    Body("}");
    End();
  }
}

void CWriter::Banks() {
  for (const TableRead& bank : plan_.banks) {
    Begin(bank.label + "_load", "",
          "loads the eight user characters of " + bank.label +
              (plan_.twoControllers ? " into both controllers" : "") +
              ", then sets DDRAM address 0. Changes: CGRAM, the address counter.");
    Body("uint8_t i;");
    if (plan_.twoControllers) Body("uint8_t e;");
    const std::string byte =
        bank.nested ? bank.label + "[i >> 3][i & 7]" : Byte(bank, "&" + bank.label + "[i]");
    int depth = 1;
    if (plan_.twoControllers) {
      Body("for (e = 1; e <= 2; ++e) {");
      depth = 2;
    }
    Body(Command("e", "0x40"), depth);
    Body("for (i = 0; i < 64; ++i) " + Data("e", byte), depth);
    Body(Command("e", "0x80"), depth);
    if (plan_.twoControllers) Body("}");
    End();
  }
}

void CWriter::Texts() {
  const int columns = plan_.module.size.columns;
  for (const TextRoutine& text : plan_.texts) {
    const std::string& label = text.table.label;
    if (text.kind != TableKind::Array) {
      const int rows = plan_.module.size.rows;
      Begin(label + "_at", "uint8_t row",
            "writes the two strings of " + label +
                " from the first column of row and of the row below it (where the module has "
                "one). Changes: DDRAM, the address counter.");
      // A table of no bytes is not declared in C: its strings are named by
      // no pointer.
      bool declared = false;
      for (const int length : text.lengths) declared |= length > 0;
      int offset = 0;
      for (std::size_t i = 0; i < text.lengths.size() && static_cast<int>(i) < rows; ++i) {
        const std::string codes = !declared     ? std::string("0")
                                  : offset == 0 ? label
                                                : label + " + " + Number(offset);
        const std::string count = Number(text.lengths[i]);
        if (i == 0) {
          Body(Write("0", "row", codes, count));
        } else {
          const std::string below = Number(static_cast<int>(i));
          Body("if (row + " + below + " < " + Number(rows) + ") " +
               Write("0", "(uint8_t)(row + " + below + ")", codes, count));
        }
        offset += plan_.Stride(text.lengths[i]);
      }
      End();
      continue;
    }
    const int length = text.lengths.front();
    // The offset's type holds length - 1, the codes left length itself.
    const std::string type = length > 0xFFFF ? "uint32_t" : length > 0x100 ? "uint16_t" : "uint8_t";
    const std::string left = length > 0xFFFF ? "uint32_t" : length > 0xFF ? "uint16_t" : "uint8_t";
    Begin(label + "_at", "uint8_t row, " + type + " offset",
          "writes " + Number(columns) + " codes of " + label + " from code offset (0-" +
              Number(length - 1) +
              ") on at row, its first code after its last: a running "
              "line. Changes: DDRAM, the address counter.");
    Body("uint8_t column = 0;");
    Body("while (column < " + Number(columns) + ") {");
    Body(left + " left = (" + left + ")(" + Number(length) + " - offset);", 2);
    Body("uint8_t count = (uint8_t)(left < " + Number(columns) +
             "u - column ? left : " + Number(columns) + "u - column);",
         2);
    Body(Write("column", "row", label + " + offset", "count"), 2);
    Body("column = (uint8_t)(column + count);", 2);
    Body("offset = 0;", 2);
    Body("}");
    End();
  }
}

void CWriter::PartLoad(const PartRoutine& part, std::string_view what) {
  const int first = part.slot, last = part.slot + part.count - 1;
  const Layout layout = part.glyphs.layout;
  const std::string& table = part.glyphs.label;
  Begin(part.name + "_load", "",
        "loads the user characters of " + std::string(what) + " " + part.name + " (slots " +
            Number(first) + "-" + Number(last) + ")" +
            (plan_.twoControllers ? " into both controllers" : "") +
            ", then sets DDRAM address 0. Changes: CGRAM, the address counter.");
  if (layout == Layout::Glyphs) Body("uint8_t i;");
  if (layout == Layout::Records) Body("uint8_t i, row;");
  int depth = 1;
  if (plan_.twoControllers) {
    Body("uint8_t e;");
    Body("for (e = 1; e <= 2; ++e) {");
    depth = 2;
  }
  if (layout == Layout::Addressed) {
    Body("lcdtables_load(" + std::string(plan_.twoControllers ? "e, " : "") + table + ");", depth);
  } else if (layout == Layout::Records) {
    // Each record as createChar sends it: its slot's CGRAM address, then
    // its eight rows.
    const std::string record = table + "[i]";
    Body("for (i = 0; i < (uint8_t)(sizeof " + table + " / sizeof " + table + "[0]); ++i) {",
         depth);
    Body(Command("e", "(uint8_t)(0x40 | (" + record + ".slot << 3))"), depth + 1);
    Body("for (row = 0; row < 8; ++row) " + Data("e", record + ".rows[row]"), depth + 1);
    Body("}", depth);
  } else {
    Body(Command("e", Hex(0x40 | (part.slot * 8))), depth);
    Body("for (i = 0; i < " + Number(8 * part.count) + "; ++i) " +
             Data("e", Byte(part.glyphs, "&" + table + "[i]")),
         depth);
  }
  Body(Command("e", "0x80"), depth);
  if (plan_.twoControllers) Body("}");
  End();
}

void CWriter::Fonts() {
  for (const FontRoutine& font : plan_.fonts) {
    const std::string& name = font.part.name;
    if (font.part.count > 0) PartLoad(font.part, "the big font");
    std::string indexes;
    for (std::size_t i = 0; i < font.names.size(); ++i) {
      indexes += (i == 0 ? "" : ", ") + Number(static_cast<int>(i)) + " '" +
                 CommentEcho(font.names[i]) + "'";
    }
    const int count = static_cast<int>(font.names.size());
    const std::string chars = font.chars.label;
    const std::string width = font.widths
                                  ? Byte(*font.widths, "&" + font.widths->label + "[index]")
                                  : Number(font.charWidths.empty() ? 1 : font.charWidths.front());
    Begin(name + "_put", "uint8_t index, uint8_t column, uint8_t row",
          "puts character index of " + name + " (" + indexes +
              ") with its top left cell at column, row. Changes: DDRAM, the address counter.");
    Body("const uint8_t *codes = " + chars + ";");
    Body("uint8_t width, r;");
    if (font.widths) Body("uint8_t i;");
    Body("if (index >= " + Number(count) + ") return;");
    if (font.widths) {
      Body("for (i = 0; i < index; ++i) codes += " +
           Byte(*font.widths, "&" + font.widths->label + "[i]") + " * " + Number(font.height) +
           ";");
    } else {
      Body("codes += index * " + Number(plan_.Stride(font.height * font.charWidths.front())) + ";");
    }
    Body("width = " + width + ";");
    Body("for (r = 0; r < " + Number(font.height) + "; ++r) {");
    Body(Write("column", "(uint8_t)(row + r)", "codes", "width"), 2);
    Body("codes += width;", 2);
    Body("}");
    End();

    Begin(name + "_puts", "const uint8_t *indexes, uint8_t count, uint8_t column, uint8_t row",
          "puts count characters of " + name +
              ", their indexes at indexes, from column, row on, each right of the one before. "
              "Changes: DDRAM, the address counter.");
    Body("uint8_t i;");
    Body("for (i = 0; i < count; ++i) {");
    Body(name + "_put(indexes[i], column, row);", 2);
    Body("if (indexes[i] < " + Number(count) + ") column = (uint8_t)(column + " +
             (font.widths ? Byte(*font.widths, "&" + font.widths->label + "[indexes[i]]") : width) +
             ");",
         2);
    Body("}");
    End();
  }
}

void CWriter::Bars() {
  for (const BarRoutine& bar : plan_.bars) {
    const std::string& name = bar.part.name;
    if (bar.part.count > 0) PartLoad(bar.part, "the bar");
    const int top = bar.levelCount - 1;
    Begin(name + "_set", "uint8_t level, uint8_t column, uint8_t row",
          "shows " + name + " at level (0-" + Number(top) + ") with its " +
              (bar.vertical ? "top" : "first") +
              " cell at column, row. Changes: DDRAM, the address counter.");
    Body("const uint8_t *codes;");
    if (bar.vertical) Body("uint8_t i;");
    Body("if (level > " + Number(top) + ") level = " + Number(top) + ";");
    Body("codes = " + bar.levels.label + " + level * " + Number(plan_.Stride(bar.cells)) + ";");
    if (bar.vertical) {
      Body("for (i = 0; i < " + Number(bar.cells) + "; ++i) " +
           Write("column", "(uint8_t)(row + i)", "codes + i", "1"));
    } else {
      Body(Write("column", "row", "codes", Number(bar.cells)));
    }
    End();
  }
}

void CWriter::Screens() {
  for (const ScreenRoutine& screen : plan_.screens) {
    for (const bool any : {false, true}) {
      const std::string what = any ? "after any screen: loads all its user characters"
                               : screen.previous.empty()
                                   ? "first (and after any screen): loads its user characters"
                                   : "after " + screen.previous +
                                         " shown in the project's order: loads the user "
                                         "characters it lacks";
      Begin(screen.name + (any ? "_show_any" : "_show"), "",
            "shows screen " + screen.name + " " + what +
                ", then writes its rows. Changes: CGRAM, DDRAM, the address counter.");
      for (int e = 0; e < screen.controllers; ++e) {
        const auto at = static_cast<std::size_t>(e);
        const std::string controller = EArgument(e + 1);
        Body("lcdtables_load(" + controller + (any ? screen.slots[at] : screen.loads[at]).label +
             ");");
        Body("lcdtables_text(" + controller + screen.text[at].label + ", " + Number(screen.runs) +
             ", " + Number(screen.width) + ");");
      }
      End();
    }
  }
}

void CWriter::Write() {
  Header();
  Helpers();
  Banks();
  Texts();
  Fonts();
  Bars();
  Screens();
}

}  // namespace

void WriteC(const Plan& plan, Out& out) {
  CWriter(plan, out).Write();
}

}  // namespace lcd::routines
