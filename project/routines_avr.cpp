// The routines in AVR assembler, for avra (avr) and for GNU as (gas with
// target avr): the same instructions, the dialects differing in how a table's
// address is taken (avra's labels count words, GNU as's bytes).
#include <algorithm>
#include <bitset>
#include <functional>
#include <string>

#include "codes/listing.h"
#include "project/routine_writers.h"

namespace lcd::routines {
namespace {

std::string Number(int value) {
  return std::to_string(value);
}

// Registers, by number.
constexpr int kByte = 16;    // the hooks' byte
constexpr int kE = 17;       // the hooks' controller, on a 40 x 4
constexpr int kColumn = 20;  // the helpers': the cell's column and row,
constexpr int kRow = 21;     // how many codes (or runs),
constexpr int kCount = 22;   // a count, and two more
constexpr int kWidth = 23;
constexpr int kTemp = 24;
constexpr int kTempHigh = 25;
constexpr int kZ = 30;  // and 31

using Registers = std::bitset<32>;

std::string R(int n) {
  std::string name = "r";
  return name.append(std::to_string(n));
}

class AvrWriter {
 public:
  AvrWriter(const Plan& plan, Out& out)
      : plan_(plan), out_(out), gas_(plan.dialect == Dialect::GasAvr) {}
  void Write();

 private:
  void Line(const std::string& instruction) { out_.Line("    " + instruction); }
  void Label(const std::string& label) {
    out_.Line(label + ":");
    out_.Label(label);
  }
  // A routine of the firmware's: its comment, its label, the registers it
  // keeps pushed around its body.
  void Begin(const std::string& name, const std::string& comment, Registers kept);
  void End();
  // Z at table, offset bytes on.
  void LoadZ(const std::string& table, int offset = 0);
  void AddZ(int bytes);
  void CallCommand() { Line("rcall " + plan_.command); }
  void CallData() { Line("rcall " + plan_.data); }

  void Header();
  void Helpers();
  void Banks();
  void Texts();
  void PartLoad(const PartRoutine& part, std::string_view what);
  void Fonts();
  void Bars();
  void Screens();
  // For each controller, from E1 (on one module, once): the body between.
  void EachController(const std::string& name, const std::function<void()>& body);

  const Plan& plan_;
  Out& out_;
  bool gas_;
  Registers kept_;
};

// Every register a routine uses, besides those it keeps anyway.
Registers Used(std::initializer_list<int> numbers) {
  Registers used;
  for (const int n : numbers) used.set(static_cast<std::size_t>(n));
  return used;
}

void AvrWriter::Begin(const std::string& name, const std::string& comment, Registers kept) {
  out_.Line();
  out_.Comment(name + ": " + comment);
  if (gas_) Line(".global " + name);
  Label(name);
  if (plan_.twoControllers) kept.set(kE);
  kept_ = kept;
  for (std::size_t n = 0; n < kept_.size(); ++n) {
    if (kept_[n]) Line("push " + R(static_cast<int>(n)));
  }
}

void AvrWriter::End() {
  for (std::size_t n = kept_.size(); n-- > 0;) {
    if (kept_[n]) Line("pop " + R(static_cast<int>(n)));
  }
  Line("ret");
}

void AvrWriter::LoadZ(const std::string& table, int offset) {
  const std::string plus = offset == 0 ? "" : "+" + Number(offset);
  if (gas_) {
    Line("ldi r30, lo8(" + table + plus + ")");
    Line("ldi r31, hi8(" + table + plus + ")");
  } else {
    Line("ldi r30, low(2*" + table + plus + ")");
    Line("ldi r31, high(2*" + table + plus + ")");
  }
}

void AvrWriter::AddZ(int bytes) {
  if (bytes == 0) return;
  if (bytes < 64) {
    Line("adiw r30, " + Number(bytes));
    return;
  }
  const int minus = (0x10000 - bytes) & 0xFFFF;  // Z - (-bytes)
  Line("subi r30, " + Hex(minus & 0xFF));
  Line("sbci r31, " + Hex(minus >> 8));
}

void AvrWriter::EachController(const std::string& name, const std::function<void()>& body) {
  if (!plan_.twoControllers) {
    body();
    return;
  }
  Line("ldi r17, 1");
  Label(name + "_each");
  body();
  Line("inc r17");
  Line("cpi r17, 3");
  Line("brne " + name + "_each");
}

void AvrWriter::Header() {
  const bool two = plan_.twoControllers;
  out_.Line();
  out_.Paragraph(
      "Routines that show the tables above on the module. The firmware gives two subroutines, " +
      plan_.command + " (an instruction, RS low) and " + plan_.data +
      " (a data byte, RS high), each taking the byte in r16" +
      (two ? " and the controller in r17, 1 (E1: rows 1-2) or 2 (E2: rows 3-4)" : "") +
      ", returning when the controller is ready for the next byte (on the busy flag, or after "
      "37 us) and changing no register but r16 and SREG. The routines are called with rcall "
      "and call the hooks with rcall, read the tables from program memory with lpm through Z "
      "and keep every register but SREG, their inputs too (r16, r17, r18 and X as each says). "
      "They take the module as the firmware set it up: two lines, the display on, the address "
      "counter incrementing, the display not shifted. Columns and rows count from 0, the top "
      "left cell. The lcdtables_ subroutines serve the routines; they change the registers "
      "they name.");
  if (gas_) Line(".balign 2");  // code after tables of an odd number of bytes
}

void AvrWriter::Helpers() {
  const bool two = plan_.twoControllers;
  const auto segments = Segments(plan_.module);
  const std::string e = two ? " and r17 its controller" : "";

  out_.Line();
  out_.Comment(
      "lcdtables_goto: sends the set-DDRAM-address instruction of the cell at column r20,");
  out_.Comment("row r21. Changes: r16" + std::string(two ? ", r17 (its controller)" : "") + ".");
  Label("lcdtables_goto");
  for (std::size_t row = 0; row + 1 < segments.size(); ++row) {
    Line("cpi r21, " + Number(static_cast<int>(row)));
    Line("breq lcdtables_goto_" + Number(static_cast<int>(row)));
  }
  for (std::size_t r = segments.size(); r-- > 0;) {
    // The last row first: rows past the module's are its last.
    if (r + 1 < segments.size()) Label("lcdtables_goto_" + Number(static_cast<int>(r)));
    const auto& runs = segments[r];
    for (std::size_t s = 0; s < runs.size(); ++s) {
      if (s > 0) {
        Line("cpi r20, " + Number(runs[s].column));
        Line("brlo lcdtables_goto_send");
      }
      // 0x80 | address, less the run's first column: the column is added.
      Line("ldi r16, " + Hex((0x80 + runs[s].address - runs[s].column) & 0xFF));
    }
    if (two) Line("ldi r17, " + Number(runs.empty() ? 1 : runs.front().controller + 1));
    if (r > 0) Line("rjmp lcdtables_goto_send");
  }
  Label("lcdtables_goto_send");
  Line("add r16, r20");
  Line("rjmp " + plan_.command);

  out_.Line();
  out_.Comment("lcdtables_write: writes r22 codes from Z on, cell after cell from column r20, row");
  out_.Comment("r21. Changes: r16" + std::string(two ? ", r17" : "") + ", Z (after the codes).");
  Label("lcdtables_write");
  Line("push r20");
  Line("push r22");
  Line("rcall lcdtables_goto");
  Line("tst r22");
  Line("breq lcdtables_write_end");
  Label("lcdtables_write_next");
  Line("lpm r16, Z+");
  CallData();
  Line("dec r22");
  Line("breq lcdtables_write_end");
  Line("inc r20");
  const std::vector<int> starts = RunStarts(plan_.module);
  if (!starts.empty()) {
    // A run of the module begins: its own address.
    for (const int start : starts) {
      Line("cpi r20, " + Number(start));
      Line("breq lcdtables_write_run");
    }
    Line("rjmp lcdtables_write_next");
    Label("lcdtables_write_run");
    Line("rcall lcdtables_goto");
  }
  Line("rjmp lcdtables_write_next");
  Label("lcdtables_write_end");
  Line("pop r22");
  Line("pop r20");
  Line("ret");

  if (!plan_.screens.empty() ||
      std::any_of(plan_.fonts.begin(), plan_.fonts.end(),
                  [](const FontRoutine& f) { return f.part.glyphs.layout == Layout::Addressed; }) ||
      std::any_of(plan_.bars.begin(), plan_.bars.end(),
                  [](const BarRoutine& b) { return b.part.glyphs.layout == Layout::Addressed; })) {
    out_.Line();
    out_.Comment("lcdtables_load: loads the user characters of the table at Z: a count, then");
    out_.Comment("0x40 | slot * 8 and eight rows each" + e + ". Changes: r16, r22, r23, Z.");
    Label("lcdtables_load");
    Line("lpm r23, Z+");
    AddZ(plan_.Stride(1) - 1);
    Label("lcdtables_load_glyph");
    Line("tst r23");
    Line("breq lcdtables_load_end");
    Line("lpm r16, Z+");
    CallCommand();
    Line("ldi r22, 8");
    Label("lcdtables_load_row");
    Line("lpm r16, Z+");
    CallData();
    Line("dec r22");
    Line("brne lcdtables_load_row");
    AddZ(plan_.Stride(9) - 9);
    Line("dec r23");
    Line("rjmp lcdtables_load_glyph");
    Label("lcdtables_load_end");
    Line("ret");
  }

  out_.Line();
  out_.Comment("lcdtables_glyphs: sends the instruction r16 (0x40 | slot * 8), then r22 rows from");
  out_.Comment("Z on" + e + ", then sets DDRAM address 0. Changes: r16, r22, Z.");
  Label("lcdtables_glyphs");
  CallCommand();
  Label("lcdtables_glyphs_next");
  Line("lpm r16, Z+");
  CallData();
  Line("dec r22");
  Line("brne lcdtables_glyphs_next");
  Line("ldi r16, 0x80");
  Line("rjmp " + plan_.command);

  if (!plan_.screens.empty()) {
    out_.Line();
    out_.Comment("lcdtables_text: writes r22 runs of a screen's rows from Z on, each 0x80 | its");
    out_.Comment("address, then r23 codes" + e + ". Changes: r16, r22, r24, Z.");
    Label("lcdtables_text");
    Line("lpm r16, Z+");
    CallCommand();
    Line("mov r24, r23");
    Label("lcdtables_text_code");
    Line("lpm r16, Z+");
    CallData();
    Line("dec r24");
    Line("brne lcdtables_text_code");
    if (plan_.padOdd) {
      Line("sbrs r23, 0");  // 1 + an even width: the line's filler
      Line("adiw r30, 1");
    }
    Line("dec r22");
    Line("brne lcdtables_text");
    Line("ret");
  }
}

void AvrWriter::Banks() {
  for (const TableRead& bank : plan_.banks) {
    const std::string name = bank.label + "_load";
    Begin(name,
          "loads the eight user characters of " + bank.label +
              (plan_.twoControllers ? " into both controllers" : "") +
              ", then sets DDRAM address 0. Changes: CGRAM, the address counter.",
          Used({kByte, kCount, kZ, kZ + 1}));
    EachController(name, [&] {
      Line("ldi r16, 0x40");
      LoadZ(bank.label);
      Line("ldi r22, 64");
      Line("rcall lcdtables_glyphs");
    });
    End();
  }
}

void AvrWriter::Texts() {
  const int columns = plan_.module.size.columns, rows = plan_.module.size.rows;
  for (const TextRoutine& text : plan_.texts) {
    const std::string& label = text.table.label;
    const std::string name = label + "_at";
    if (text.kind != TableKind::Array) {
      Begin(name,
            "writes the two strings of " + label +
                " from the first column of row r16 and of the row below it (where the module "
                "has one). Changes: DDRAM, the address counter.",
            Used({kByte, kColumn, kRow, kCount, kZ, kZ + 1}));
      Line("clr r20");
      Line("mov r21, r16");
      int offset = 0;
      for (std::size_t i = 0; i < text.lengths.size() && static_cast<int>(i) < rows; ++i) {
        if (i > 0) {
          Line("inc r21");
          Line("cpi r21, " + Number(rows));
          Line("brsh " + name + "_end");
        }
        LoadZ(label, offset);
        Line("ldi r22, " + Number(text.lengths[i]));
        Line("rcall lcdtables_write");
        offset += plan_.Stride(text.lengths[i]);
      }
      if (rows > 1 && text.lengths.size() > 1) Label(name + "_end");
      End();
      continue;
    }
    const int length = text.lengths.front();
    const bool wide = length > 0x100;
    Begin(name,
          "writes " + Number(columns) + " codes of " + label + " from code " +
              (wide ? "r18:r17" : "r17") + " (0-" + Number(length - 1) +
              ") on at row r16, its "
              "first code after its last: a running line. Changes: DDRAM, the address counter.",
          Used({kByte, kColumn, kRow, kCount, kWidth, kTemp, kTempHigh, kZ, kZ + 1}));
    Line("mov r21, r16");
    Line("clr r20");
    Line("mov r24, r17");
    Line(wide ? "mov r25, r18" : "clr r25");
    Label(name + "_piece");
    LoadZ(label);
    Line("add r30, r24");
    Line("adc r31, r25");
    // The codes left in the table, and the cells left in the row: the fewer.
    Line("ldi r22, " + Hex(length & 0xFF));
    Line("ldi r23, " + Hex((length >> 8) & 0xFF));
    Line("sub r22, r24");
    Line("sbc r23, r25");
    Line("ldi r16, " + Number(columns));
    Line("sub r16, r20");
    Line("tst r23");
    Line("brne " + name + "_cells");
    Line("cp r16, r22");
    Line("brsh " + name + "_write");
    Label(name + "_cells");
    Line("mov r22, r16");
    Label(name + "_write");
    Line("rcall lcdtables_write");
    Line("add r20, r22");
    Line("clr r24");
    Line("clr r25");
    Line("cpi r20, " + Number(columns));
    Line("brlo " + name + "_piece");
    End();
  }
}

void AvrWriter::PartLoad(const PartRoutine& part, std::string_view what) {
  const std::string name = part.name + "_load";
  Begin(name,
        "loads the user characters of " + std::string(what) + " " + part.name + " (slots " +
            Number(part.slot) + "-" + Number(part.slot + part.count - 1) + ")" +
            (plan_.twoControllers ? " into both controllers" : "") +
            ", then sets DDRAM address 0. Changes: CGRAM, the address counter.",
        Used({kByte, kCount, kWidth, kZ, kZ + 1}));
  EachController(name, [&] {
    LoadZ(part.glyphs.label);
    if (part.glyphs.layout == Layout::Addressed) {
      Line("rcall lcdtables_load");
      Line("ldi r16, 0x80");
      CallCommand();
    } else {
      Line("ldi r16, " + Hex(0x40 | (part.slot * 8)));
      Line("ldi r22, " + Number(8 * part.count));
      Line("rcall lcdtables_glyphs");
    }
  });
  End();
}

void AvrWriter::Fonts() {
  for (const FontRoutine& font : plan_.fonts) {
    const std::string& name = font.part.name;
    if (font.part.count > 0) PartLoad(font.part, "the big font");
    std::string indexes;
    for (std::size_t i = 0; i < font.names.size(); ++i) {
      indexes += (i == 0 ? "" : ", ") + Number(static_cast<int>(i)) + " '" +
                 CommentEcho(font.names[i]) + "'";
    }
    const int count = static_cast<int>(font.names.size());
    const std::string put = name + "_put";
    Begin(put,
          "puts character r16 of " + name + " (" + indexes +
              ") with its top left cell at column r17, row r18. Changes: DDRAM, the address "
              "counter.",
          Used({kByte, kColumn, kRow, kCount, kWidth, kTemp, kTempHigh, kZ, kZ + 1}));
    Line("cpi r16, " + Number(count));
    Line("brsh " + put + "_end");
    Line("mov r20, r17");
    Line("mov r21, r18");
    if (font.widths) {
      // The codes of the characters before it: each its width times the
      // height (and avra's filler of an odd line).
      LoadZ(font.widths->label);
      Line("clr r24");
      Line("clr r25");
      Line("mov r23, r16");
      Line("clr r16");
      Label(put + "_skip");
      Line("tst r23");
      Line("breq " + put + "_found");
      Line("lpm r22, Z+");
      for (int r = 0; r < font.height; ++r) {
        Line("add r24, r22");
        Line("adc r25, r16");
      }
      if (plan_.padOdd && font.height % 2 == 1) {
        Line("sbrc r22, 0");
        Line("adiw r24, 1");
      }
      Line("dec r23");
      Line("rjmp " + put + "_skip");
      Label(put + "_found");
      Line("lpm r22, Z");
      LoadZ(font.chars.label);
      Line("add r30, r24");
      Line("adc r31, r25");
    } else {
      const int width = font.charWidths.empty() ? 1 : font.charWidths.front();
      LoadZ(font.chars.label);
      Line("mov r24, r16");
      Label(put + "_skip");
      Line("tst r24");
      Line("breq " + put + "_found");
      AddZ(plan_.Stride(width * font.height));
      Line("dec r24");
      Line("rjmp " + put + "_skip");
      Label(put + "_found");
      Line("ldi r22, " + Number(width));
    }
    Line("ldi r23, " + Number(font.height));
    Label(put + "_row");
    Line("rcall lcdtables_write");
    Line("inc r21");
    Line("dec r23");
    Line("brne " + put + "_row");
    Label(put + "_end");
    End();

    const std::string puts = name + "_puts";
    Begin(puts,
          "puts r16 characters of " + name +
              ", their indexes in data memory from X on, from column r17, row r18 on, each "
              "right of the one before. Changes: DDRAM, the address counter.",
          Used({kByte, kE, kTemp, kTempHigh, kZ, kZ + 1, 26, 27}));
    Line("mov r24, r16");
    Label(puts + "_next");
    Line("tst r24");
    Line("breq " + puts + "_end");
    Line("ld r16, X+");
    Line("rcall " + put);
    Line("cpi r16, " + Number(count));
    Line("brsh " + puts + "_skip");
    if (font.widths) {
      LoadZ(font.widths->label);
      Line("clr r25");
      Line("add r30, r16");
      Line("adc r31, r25");
      Line("lpm r25, Z");
      Line("add r17, r25");
    } else {
      Line("subi r17, " + Number((256 - font.charWidths.front()) & 0xFF));
    }
    Label(puts + "_skip");
    Line("dec r24");
    Line("rjmp " + puts + "_next");
    Label(puts + "_end");
    End();
  }
}

void AvrWriter::Bars() {
  for (const BarRoutine& bar : plan_.bars) {
    const std::string& name = bar.part.name;
    if (bar.part.count > 0) PartLoad(bar.part, "the bar");
    const int top = bar.levelCount - 1;
    const std::string set = name + "_set";
    Begin(set,
          "shows " + name + " at level r16 (0-" + Number(top) + ") with its " +
              (bar.vertical ? "top" : "first") +
              " cell at column r17, row r18. Changes: DDRAM, the address counter.",
          Used({kByte, kColumn, kRow, kCount, kWidth, kTemp, kZ, kZ + 1}));
    Line("mov r24, r16");
    Line("cpi r24, " + Number(top + 1));
    Line("brlo " + set + "_level");
    Line("ldi r24, " + Number(top));
    Label(set + "_level");
    Line("mov r20, r17");
    Line("mov r21, r18");
    LoadZ(bar.levels.label);
    Label(set + "_skip");
    Line("tst r24");
    Line("breq " + set + "_found");
    AddZ(plan_.Stride(bar.cells));
    Line("dec r24");
    Line("rjmp " + set + "_skip");
    Label(set + "_found");
    if (bar.vertical) {
      Line("ldi r22, 1");
      Line("ldi r23, " + Number(bar.cells));
      Label(set + "_cell");
      Line("rcall lcdtables_write");
      Line("inc r21");
      Line("dec r23");
      Line("brne " + set + "_cell");
    } else {
      Line("ldi r22, " + Number(bar.cells));
      Line("rcall lcdtables_write");
    }
    End();
  }
}

void AvrWriter::Screens() {
  for (const ScreenRoutine& screen : plan_.screens) {
    for (const bool any : {false, true}) {
      const std::string what =
          any ? "after any screen: loads all its user characters"
          : screen.previous.empty()
              ? "first (and after any screen): loads its user characters"
              : "after " + screen.previous +
                    " shown in the project's order: loads the user characters it lacks";
      Begin(screen.name + (any ? "_show_any" : "_show"),
            "shows screen " + screen.name + " " + what +
                ", then writes its rows. Changes: CGRAM, DDRAM, the address counter.",
            Used({kByte, kCount, kWidth, kTemp, kZ, kZ + 1}));
      for (int e = 0; e < screen.controllers; ++e) {
        const auto at = static_cast<std::size_t>(e);
        if (plan_.twoControllers) Line("ldi r17, " + Number(e + 1));
        LoadZ((any ? screen.slots[at] : screen.loads[at]).label);
        Line("rcall lcdtables_load");
        LoadZ(screen.text[at].label);
        Line("ldi r22, " + Number(screen.runs));
        Line("ldi r23, " + Number(screen.width));
        Line("rcall lcdtables_text");
      }
      End();
    }
  }
}

void AvrWriter::Write() {
  Header();
  Helpers();
  Banks();
  Texts();
  Fonts();
  Bars();
  Screens();
}

}  // namespace

void WriteAvr(const Plan& plan, Out& out) {
  AvrWriter(plan, out).Write();
}

}  // namespace lcd::routines
