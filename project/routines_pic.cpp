// The routines in gpasm's (and MPASM's) assembler for the mid-range PIC16:
// the tables read by computed jumps into their DT lines (RETLW), PCLATH
// taken from each byte's whole address, so that a table may cross a
// 256-word boundary; the page selected before every call and goto, the
// routines' bank before their variables.
#include <algorithm>
#include <functional>
#include <string>

#include "codes/listing.h"
#include "project/routine_writers.h"

namespace lcd::routines {
namespace {

// A number in hexadecimal, whatever the firmware's radix (gpasm's is
// hexadecimal unless it says otherwise).
std::string Number(int value) {
  // Digits come off the low end and go in front, so 500 gives 4, F, 1 and then 0x1F4. The test
  // stands after the first digit, so zero still gives 0x0. The value must not be negative, or the
  // loop would stop after one digit.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value > 0);
  return "0x" + digits;
}

// The same in a comment.
std::string Decimal(int value) {
  return std::to_string(value);
}

// The routines' variables, in data memory from LCDTABLES_RAM on.
constexpr const char* kVariables[] = {
    "lcdtables_column",  // inputs
    "lcdtables_row",    "lcdtables_offset", "lcdtables_offset_high",
    "lcdtables_e",  // the controller the hooks send to
    "lcdtables_x",  // the cell of lcdtables_goto and lcdtables_write
    "lcdtables_y",      "lcdtables_count",
    "lcdtables_pl",  // the program address of the next byte of a table
    "lcdtables_ph",
    "lcdtables_i",  // the routines' counters and values
    "lcdtables_j",      "lcdtables_k",      "lcdtables_m",           "lcdtables_n",
    "lcdtables_t",      "lcdtables_ol",     "lcdtables_oh",
};

// Two times meet here: a C++ condition or loop decides, while the text is written, which
// instructions exist, and the emitted skips decide later on the chip. The methods append to one
// output, so the order of their calls is the order of the instructions.
class PicWriter {
 public:
  // Both arguments are kept as references and must outlive the writer.
  PicWriter(const Plan& plan, Out& out) : plan_(plan), out_(out) {}
  void Write();

 private:
  // The assembler takes a word in column one for a label, so instructions are indented and Label's
  // names are not.
  void Line(const std::string& instruction) { out_.Line("    " + instruction); }
  void Label(const std::string& label) {
    out_.Line(label);
    out_.Label(label);
  }
  // banksel changes only bank bits, so an argument in W is still there for the routine's first
  // movwf.
  void Begin(const std::string& name, const std::string& comment) {
    out_.Line();
    out_.Comment(name + ": " + comment);
    Label(name);
    Line("banksel LCDTABLES_RAM");
  }
  // A call or a jump in any page (pagesel gives the address's upper bits, the
  // instruction its lower eleven); after a call the page and the bank are the
  // callee's.
  static std::string InPage(const std::string& label) { return label + " & 0x7FF"; }
  // pagesel leaves W alone, so a caller may load W first and pass it through the call. PCLATH is
  // not restored on return, so the next call or goto selects its page anew.
  void Call(const std::string& label) {
    Line("pagesel " + label);
    Line("call " + InPage(label));
  }
  void Goto(const std::string& label) {
    Line("pagesel " + label);
    Line("goto " + InPage(label));
  }
  // A skip, then a jump: the page is selected before the skip, which
  // pagesel leaves as it is.
  void SkipGoto(const std::string& skip, const std::string& label) {
    // pagesel can expand to more than one instruction, so it cannot stand between the skip and the
    // goto: the skip would pass over only its first part. When the goto is skipped, PCLATH already
    // holds the label's page.
    Line("pagesel " + label);
    Line(skip);
    Line("goto " + InPage(label));
  }
  // The hooks with W, then the routines' bank again.
  void Hook(const std::string& hook) {
    // The hook may leave another bank selected, and the next access to a variable would then hit
    // the wrong register. W on return is whatever the hook left.
    Call(hook);
    Line("banksel LCDTABLES_RAM");
  }
  // The value must fit one byte; Texts splits a longer length over two variables. Zero takes clrf,
  // which keeps W but sets Z; other values go through W and leave the flags.
  void Set(const std::string& variable, int value) {
    if (value == 0) {
      Line("clrf " + variable);
    } else {
      Line("movlw " + Number(value));
      Line("movwf " + variable);
    }
  }
  // W is lost and Z follows the value copied; C stays as it was.
  void Copy(const std::string& from, const std::string& to) {
    Line("movf " + from + ", W");
    Line("movwf " + to);
  }
  // The table pointer at table, offset bytes on; bytes more.
  void Point(const std::string& table, int offset = 0) {
    // The offset is added inside low() and high(), so a carry out of the low byte reaches the high
    // one.
    const std::string at = offset == 0 ? table : table + "+" + Number(offset);
    Line("movlw low(" + at + ")");
    Line("movwf lcdtables_pl");
    Line("movlw high(" + at + ")");
    Line("movwf lcdtables_ph");
  }
  void Advance(int bytes) {
    // A distance of zero emits nothing. Otherwise the low byte is added first and its carry goes
    // into the high byte: 300 is 0x12C, so 0x2C is added, then the carry, then 1.
    if (bytes == 0) return;
    Line("movlw " + Number(bytes & 0xFF));
    Line("addwf lcdtables_pl, F");
    Line("btfsc STATUS, C");
    Line("incf lcdtables_ph, F");
    if (bytes > 0xFF) {
      Line("movlw " + Number(bytes >> 8));
      Line("addwf lcdtables_ph, F");
    }
  }
  // The table pointer on by the 16-bit offset in lcdtables_ol and lcdtables_oh.
  void AdvanceByOffset() {
    Line("movf lcdtables_ol, W");
    Line("addwf lcdtables_pl, F");
    Line("btfsc STATUS, C");
    Line("incf lcdtables_ph, F");
    Line("movf lcdtables_oh, W");
    Line("addwf lcdtables_ph, F");
  }
  void EachController(const std::string& name, const std::function<void()>& body);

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
};

// The body is emitted once, inside a loop on the chip when there are two controllers. It must keep
// lcdtables_e, and must set up its pointer and counters itself, as the first pass uses them up.
void PicWriter::EachController(const std::string& name, const std::function<void()>& body) {
  if (!plan_.twoControllers) {
    body();
    return;
  }
  Set("lcdtables_e", 1);
  Label(name + "_each");
  body();
  // After controller 1 the variable is 2, and 2 xor 3 is not zero, so the loop runs again; after
  // controller 2 it is 3, Z is set and the goto is skipped.
  Line("incf lcdtables_e, F");
  Line("movlw 3");
  Line("xorwf lcdtables_e, W");
  SkipGoto("btfss STATUS, Z", name + "_each");
}

void PicWriter::Header() {
  const bool two = plan_.twoControllers;
  const int bytes = static_cast<int>(std::size(kVariables));
  out_.Line();
  out_.Paragraph(
      "Routines that show the tables above on the module, for the mid-range PIC16. The "
      "firmware gives two subroutines, " +
      plan_.command + " (an instruction, RS low) and " + plan_.data +
      " (a data byte, RS high), each taking the byte in W" +
      (two ? " and the controller in lcdtables_e, 1 (E1: rows 1-2) or 2 (E2: rows 3-4)" : "") +
      ", returning when the controller is ready for the next byte (on the busy flag, or after "
      "37 us); they may change W, STATUS and PCLATH, and no lcdtables_ variable. The routines "
      "keep " +
      Decimal(bytes) +
      " variables in data memory from LCDTABLES_RAM on, in one bank, which the firmware "
      "defines before this file (LCDTABLES_RAM equ 0x20); they select its bank and the page of "
      "every call and goto themselves, and read the tables by computed jumps into their DT "
      "lines, so that a table may cross a 256-word or a page boundary. They change W, STATUS, "
      "PCLATH and their variables (FSR where one says), and take up to four levels of the "
      "stack besides the hooks' own. Inputs: W, lcdtables_column, lcdtables_row and "
      "lcdtables_offset as each says. They take the module as the firmware set it up: two "
      "lines, the display on, the address counter incrementing, the display not shifted. "
      "Columns and rows count from 0, the top left cell.");
  // Without the firmware's definition the assembly stops with this message instead of placing the
  // variables at an arbitrary address.
  Line("ifndef LCDTABLES_RAM");
  Line("error \"LCDTABLES_RAM: define where the routines keep their variables\"");
  Line("endif");
  // cblock gives the names consecutive addresses in the order of kVariables: from 0x20,
  // lcdtables_column is 0x20 and lcdtables_oh 0x31. A variable added to the list lengthens the
  // block, which must stay in one bank because only the bank of LCDTABLES_RAM is ever selected.
  Line("cblock LCDTABLES_RAM");
  for (const char* variable : kVariables) {
    out_.Line(variable);
    out_.Label(variable);
  }
  Line("endc");
}

void PicWriter::Helpers() {
  const auto segments = Segments(plan_.module);

  out_.Line();
  out_.Comment("lcdtables_read: W = the byte of a table at lcdtables_ph:lcdtables_pl, which");
  out_.Comment("moves on to the next. Changes: W, STATUS, PCLATH.");
  Label("lcdtables_read");
  Line("banksel LCDTABLES_RAM");
  // PCLATH is loaded before the pointer moves, so the byte at 0x01FF is still read from page byte
  // 0x01 while the pointer goes on to 0x0200. PCLATH must also precede the write to PCL, which
  // takes the upper bits from it.
  Line("movf lcdtables_ph, W");
  Line("movwf PCLATH");
  Line("movf lcdtables_pl, W");
  // incf sets Z on the wrap from 0xFF to 0 and leaves W, which still holds the old low byte for
  // the jump. The flags on return say nothing about the byte read, so callers test it themselves.
  Line("incf lcdtables_pl, F");
  Line("btfsc STATUS, Z");
  Line("incf lcdtables_ph, F");
  Line("movwf PCL");  // the RETLW there returns to the caller with the byte

  out_.Line();
  out_.Comment("lcdtables_goto: sends the set-DDRAM-address instruction of the cell at column");
  out_.Comment("lcdtables_x, row lcdtables_y" +
               std::string(plan_.twoControllers ? ", lcdtables_e its controller" : "") + ".");
  Label("lcdtables_goto");
  // The last row gets no comparison: what matches no earlier row falls through to it, including a
  // row number that is too large. W is reloaded for each test because xorlw overwrites it.
  for (std::size_t row = 0; row + 1 < segments.size(); ++row) {
    Line("movf lcdtables_y, W");
    Line("xorlw " + Number(static_cast<int>(row)));
    SkipGoto("btfsc STATUS, Z", "lcdtables_goto_" + Decimal(static_cast<int>(row)));
  }
  // Rows are emitted from the last to the first, so that the unlabelled last row stands directly
  // behind the comparisons that fall into it.
  for (std::size_t r = segments.size(); r-- > 0;) {
    if (r + 1 < segments.size()) Label("lcdtables_goto_" + Decimal(static_cast<int>(r)));
    const auto& runs = segments[r];
    // 0x80 | address, less the run's first column: the column is added.
    const auto base = [&](std::size_t s) {
      // For a run at column 8 with address 0x40 this gives 0xB8; adding column 8 later gives 0xC0,
      // the instruction for address 0x40.
      return (0x80 + runs[s].address - runs[s].column) & 0xFF;
    };
    Set("lcdtables_t", base(0));
    // Each later run overwrites the base when the column has reached it, so the runs must come in
    // ascending columns for the right one to win.
    for (std::size_t s = 1; s < runs.size(); ++s) {
      Line("movlw " + Number(runs[s].column));
      Line("subwf lcdtables_x, W");  // C: at or past the run's first column
      // movlw does not touch the flags, so the base can be loaded between the subtraction and the
      // test of its carry.
      Line("movlw " + Number(base(s)));
      Line("btfsc STATUS, C");
      Line("movwf lcdtables_t");
    }
    // The row decides the controller, so callers of lcdtables_goto and lcdtables_write need not
    // set lcdtables_e, and lose what it held. The plan counts controllers from 0, the variable
    // from 1.
    if (plan_.twoControllers) Set("lcdtables_e", runs.empty() ? 1 : runs.front().controller + 1);
    Goto("lcdtables_goto_send");
  }
  Label("lcdtables_goto_send");
  Line("movf lcdtables_x, W");
  Line("addwf lcdtables_t, W");
  Hook(plan_.command);
  Line("return");

  out_.Line();
  out_.Comment("lcdtables_write: writes lcdtables_count codes of a table, cell after cell from");
  out_.Comment("column lcdtables_x, row lcdtables_y. Changes: lcdtables_x, lcdtables_count.");
  Label("lcdtables_write");
  // The address is sent even for a count of zero; the test after it then returns before any code
  // is written.
  Call("lcdtables_goto");
  Line("movf lcdtables_count, F");
  Line("btfsc STATUS, Z");
  Line("return");
  Label("lcdtables_write_next");
  Call("lcdtables_read");
  Hook(plan_.data);
  // The count is tested before the column moves, so lcdtables_x ends on the last cell written and
  // no address is sent for a cell beyond it.
  Line("decf lcdtables_count, F");
  Line("btfsc STATUS, Z");
  Line("return");
  Line("incf lcdtables_x, F");
  // The module's address counter follows display memory, not the visible row, so where a new run
  // starts the address has to be sent again.
  for (const int start : RunStarts(plan_.module)) {
    // A run of the module begins: its own address.
    Line("movf lcdtables_x, W");
    Line("xorlw " + Number(start));
    // The page is selected between the comparison and the skip because pagesel keeps Z, and the
    // skip must stand directly before the one-word call.
    Line("pagesel lcdtables_goto");
    Line("btfsc STATUS, Z");
    Line("call " + InPage("lcdtables_goto"));
  }
  Goto("lcdtables_write_next");

  // The helper is emitted only when something can call it: Screens, or PartLoad for a table in the
  // Addressed layout. A new caller must be added to this condition, or its call would name an
  // undefined label.
  if (!plan_.screens.empty() ||
      std::any_of(plan_.fonts.begin(), plan_.fonts.end(),
                  [](const FontRoutine& f) { return f.part.glyphs.layout == Layout::Addressed; }) ||
      std::any_of(plan_.bars.begin(), plan_.bars.end(),
                  [](const BarRoutine& b) { return b.part.glyphs.layout == Layout::Addressed; })) {
    out_.Line();
    out_.Comment("lcdtables_load: loads the user characters of a table: a count, then 0x40 |");
    out_.Comment("slot * 8 and eight rows each. Changes: lcdtables_i, lcdtables_j.");
    // On return the module still addresses user character memory, so the caller must send a
    // display address before writing text: PartLoad sends 0x80, and lcdtables_text starts each run
    // with its own address.
    Label("lcdtables_load");
    Call("lcdtables_read");
    Line("movwf lcdtables_i");
    Label("lcdtables_load_glyph");
    // The count is tested ahead of each glyph, so a table whose count is 0 loads nothing.
    Line("movf lcdtables_i, F");
    Line("btfsc STATUS, Z");
    Line("return");
    Call("lcdtables_read");
    Hook(plan_.command);
    Set("lcdtables_j", 8);
    Label("lcdtables_load_row");
    Call("lcdtables_read");
    Hook(plan_.data);
    SkipGoto("decfsz lcdtables_j, F", "lcdtables_load_row");
    Line("decf lcdtables_i, F");
    Goto("lcdtables_load_glyph");
  }

  out_.Line();
  out_.Comment("lcdtables_glyphs: sends the instruction W (0x40 | slot * 8), then lcdtables_count");
  out_.Comment("rows of a table, then sets DDRAM address 0. Changes: lcdtables_count.");
  // The count must not be zero on entry: decfsz would turn 0 into 255 and 256 rows would be sent.
  Label("lcdtables_glyphs");
  Hook(plan_.command);
  Label("lcdtables_glyphs_next");
  Call("lcdtables_read");
  Hook(plan_.data);
  SkipGoto("decfsz lcdtables_count, F", "lcdtables_glyphs_next");
  // Without this the next data byte would go into user character memory instead of onto the
  // display.
  Line("movlw 0x80");
  Hook(plan_.command);
  Line("return");

  if (!plan_.screens.empty()) {
    out_.Line();
    out_.Comment("lcdtables_text: writes lcdtables_i runs of a screen's rows, each 0x80 | its");
    out_.Comment("address, then lcdtables_k codes. Changes: lcdtables_i, lcdtables_j.");
    // lcdtables_k keeps the width for every run while lcdtables_j counts it down, so all runs of a
    // screen have the same width. Neither the width nor the number of runs may be 0, as both loops
    // test after the first pass.
    Label("lcdtables_text");
    Call("lcdtables_read");
    Hook(plan_.command);
    Copy("lcdtables_k", "lcdtables_j");
    Label("lcdtables_text_code");
    Call("lcdtables_read");
    Hook(plan_.data);
    SkipGoto("decfsz lcdtables_j, F", "lcdtables_text_code");
    SkipGoto("decfsz lcdtables_i, F", "lcdtables_text");
    Line("return");
  }
}

void PicWriter::Banks() {
  for (const TableRead& bank : plan_.banks) {
    const std::string name = bank.label + "_load";
    Begin(name, "loads the eight user characters of " + bank.label +
                    (plan_.twoControllers ? " into both controllers" : "") +
                    ", then sets DDRAM address 0.");
    EachController(name, [&] {
      // The pointer and the count are set inside the body because sending the bank moves the one
      // and empties the other; the second controller needs both afresh.
      Point(bank.label);
      // Eight characters of eight rows each.
      Set("lcdtables_count", 64);
      Line("movlw 0x40");
      Call("lcdtables_glyphs");
    });
    Line("return");
  }
}

void PicWriter::Texts() {
  const int columns = plan_.module.size.columns, rows = plan_.module.size.rows;
  for (const TextRoutine& text : plan_.texts) {
    const std::string& label = text.table.label;
    const std::string name = label + "_at";
    if (text.kind != TableKind::Array) {
      Begin(name, "writes the two strings of " + label +
                      " from the first column of row W and of the row below it (where the "
                      "module has one).");
      Line("movwf lcdtables_n");
      int offset = 0;
      // Strings beyond the module's height are left out while the code is written; the row given
      // in W is checked on the chip, below.
      for (std::size_t i = 0; i < text.lengths.size() && static_cast<int>(i) < rows; ++i) {
        if (i > 0) {
          // With two rows and W = 1, the first string goes to row 1, the row then becomes 2, the
          // subtraction sets C and the routine returns without the second string.
          Line("incf lcdtables_n, F");
          Line("movlw " + Number(rows));
          Line("subwf lcdtables_n, W");
          Line("btfsc STATUS, C");
          Line("return");
        }
        Set("lcdtables_x", 0);
        Copy("lcdtables_n", "lcdtables_y");
        Point(label, offset);
        Set("lcdtables_count", text.lengths[i]);
        Call("lcdtables_write");
        // The next string's place is reckoned here from the plan's stride, so it does not depend
        // on where lcdtables_write left the pointer.
        offset += plan_.Stride(text.lengths[i]);
      }
      Line("return");
      continue;
    }
    const int length = text.lengths.front();
    // Up to 256 codes the largest offset is 255 and fits one byte, so the high byte is then simply
    // cleared.
    const bool wide = length > 0x100;
    Begin(name, "writes " + Decimal(columns) + " codes of " + label + " from code " +
                    (wide ? "lcdtables_offset_high:lcdtables_offset" : "lcdtables_offset") +
                    " (0-" + Decimal(length - 1) +
                    ") on at row W, its first code after its last: a running line.");
    Line("movwf lcdtables_n");
    // lcdtables_k counts the cells of the row already written.
    Line("clrf lcdtables_k");
    Copy("lcdtables_offset", "lcdtables_ol");
    if (wide) {
      Copy("lcdtables_offset_high", "lcdtables_oh");
    } else {
      Line("clrf lcdtables_oh");
    }
    // Each pass writes up to the table's end or the row's end, whichever is nearer, then starts
    // again at code 0. With 16 columns, 40 codes and offset 30, the first pass writes 10 codes at
    // column 0 and the second 6 at column 10. The offset must be below the length.
    Label(name + "_piece");
    // The pointer at the code, and the codes left in the table.
    Point(label);
    AdvanceByOffset();
    // A 16-bit subtraction leaves length minus offset in lcdtables_m:lcdtables_count. For 300
    // (0x12C) minus 50 (0x32) the low byte becomes 0xFA with a borrow, which takes the high byte
    // from 1 to 0: 250 codes are left.
    Set("lcdtables_count", length & 0xFF);
    Set("lcdtables_m", (length >> 8) & 0xFF);
    Line("movf lcdtables_ol, W");
    Line("subwf lcdtables_count, F");
    Line("btfss STATUS, C");
    Line("decf lcdtables_m, F");
    Line("movf lcdtables_oh, W");
    Line("subwf lcdtables_m, F");
    // The cells left in the row; the fewer.
    Line("movf lcdtables_k, W");
    // sublw subtracts W from the constant, giving the columns still to fill.
    Line("sublw " + Number(columns));
    Line("movwf lcdtables_i");
    // A high byte other than zero means at least 256 codes are left, more than the row can take,
    // so the low bytes need no comparison.
    Line("movf lcdtables_m, F");
    SkipGoto("btfss STATUS, Z", name + "_cells");
    Line("movf lcdtables_count, W");
    Line("subwf lcdtables_i, W");
    SkipGoto("btfsc STATUS, C", name + "_write");
    Label(name + "_cells");
    Copy("lcdtables_i", "lcdtables_count");
    Label(name + "_write");
    Copy("lcdtables_k", "lcdtables_x");
    Copy("lcdtables_n", "lcdtables_y");
    // The piece is added to the cells written before the call, because lcdtables_write counts
    // lcdtables_count down to zero.
    Line("movf lcdtables_count, W");
    Line("addwf lcdtables_k, F");
    Call("lcdtables_write");
    Line("clrf lcdtables_ol");
    Line("clrf lcdtables_oh");
    Line("movlw " + Number(columns));
    Line("subwf lcdtables_k, W");
    SkipGoto("btfss STATUS, C", name + "_piece");
    Line("return");
  }
}

void PicWriter::PartLoad(const PartRoutine& part, std::string_view what) {
  const std::string name = part.name + "_load";
  Begin(name, "loads the user characters of " + std::string(what) + " " + part.name + " (slots " +
                  Decimal(part.slot) + "-" + Decimal(part.slot + part.count - 1) + ")" +
                  (plan_.twoControllers ? " into both controllers" : "") +
                  ", then sets DDRAM address 0.");
  EachController(name, [&] {
    Point(part.glyphs.label);
    // An Addressed table carries its own count and slot addresses. Other layouts hold bare rows,
    // so the count and the first address come from the plan: slot 2 with 3 characters gives 24
    // rows from instruction 0x50.
    if (part.glyphs.layout == Layout::Addressed) {
      Call("lcdtables_load");
      Line("movlw 0x80");
      Hook(plan_.command);
    } else {
      Set("lcdtables_count", 8 * part.count);
      Line("movlw " + Number(0x40 | (part.slot * 8)));
      Call("lcdtables_glyphs");
    }
  });
  Line("return");
}

void PicWriter::Fonts() {
  for (const FontRoutine& font : plan_.fonts) {
    const std::string& name = font.part.name;
    // A font without user characters gets no loader; a count of 0 would also make lcdtables_glyphs
    // send 256 rows.
    if (font.part.count > 0) PartLoad(font.part, "the big font");
    std::string indexes;
    for (std::size_t i = 0; i < font.names.size(); ++i) {
      indexes += (i == 0 ? "" : ", ") + Decimal(static_cast<int>(i)) + " '" +
                 CommentEcho(font.names[i]) + "'";
    }
    const int count = static_cast<int>(font.names.size());
    const std::string put = name + "_put";
    Begin(put, "puts character W of " + name + " (" + indexes +
                   ") with its top left cell at column lcdtables_column, row lcdtables_row.");
    Line("movwf lcdtables_n");
    // C is set when the index is not below the number of characters, and nothing is drawn.
    // lcdtables_n keeps the index to the end, since the _puts routine reads it after the call.
    Line("movlw " + Number(count));
    Line("subwf lcdtables_n, W");
    Line("btfsc STATUS, C");
    Line("return");
    Copy("lcdtables_n", "lcdtables_k");
    if (font.widths) {
      // The codes of the characters before it: each its width times the
      // height.
      Point(font.widths->label);
      // The sum is gathered apart from the pointer, which is busy walking the widths. With height
      // 2 and widths 3, 1, 3, character 2 starts at code 2*3 + 2*1 = 8.
      Line("clrf lcdtables_ol");
      Line("clrf lcdtables_oh");
      Label(put + "_skip");
      Line("movf lcdtables_k, F");
      SkipGoto("btfsc STATUS, Z", put + "_found");
      Call("lcdtables_read");
      // The mid-range PIC16 has no multiply instruction, so the additions are written out once per
      // row of the height; W keeps the width throughout.
      for (int r = 0; r < font.height; ++r) {
        Line("addwf lcdtables_ol, F");
        Line("btfsc STATUS, C");
        Line("incf lcdtables_oh, F");
      }
      Line("decf lcdtables_k, F");
      Goto(put + "_skip");
      Label(put + "_found");
      // One width has been read for each earlier character, so the pointer now stands at this
      // character's own.
      Call("lcdtables_read");
      Line("movwf lcdtables_i");
      Point(font.chars.label);
      AdvanceByOffset();
    } else {
      const int width = font.charWidths.empty() ? 1 : font.charWidths.front();
      Point(font.chars.label);
      Label(put + "_skip");
      Line("movf lcdtables_k, F");
      SkipGoto("btfsc STATUS, Z", put + "_found");
      Advance(plan_.Stride(width * font.height));
      Line("decf lcdtables_k, F");
      Goto(put + "_skip");
      Label(put + "_found");
      Set("lcdtables_i", width);
    }
    Set("lcdtables_j", font.height);
    // The skip counter is finished with and becomes the current row. lcdtables_write leaves
    // lcdtables_i, lcdtables_j and lcdtables_k alone, so they can carry this loop.
    Copy("lcdtables_row", "lcdtables_k");
    Label(put + "_row");
    Copy("lcdtables_column", "lcdtables_x");
    Copy("lcdtables_k", "lcdtables_y");
    // The column, row and count are set for each row because the write uses them up, while the
    // table pointer simply runs on into the next row's codes.
    Copy("lcdtables_i", "lcdtables_count");
    Call("lcdtables_write");
    Line("incf lcdtables_k, F");
    SkipGoto("decfsz lcdtables_j, F", put + "_row");
    Line("return");

    const std::string puts = name + "_puts";
    Begin(puts, "puts W characters of " + name +
                    ", their indexes in data memory from FSR on (IRP as it is), from column "
                    "lcdtables_column, row lcdtables_row on, each right of the one before. "
                    "Changes: FSR (past the indexes), lcdtables_column (past the characters).");
    // The remaining count lives in lcdtables_m because the _put routine uses lcdtables_i,
    // lcdtables_j, lcdtables_k and lcdtables_n itself.
    Line("movwf lcdtables_m");
    Label(puts + "_next");
    Line("movf lcdtables_m, F");
    Line("btfsc STATUS, Z");
    Line("return");
    Line("movf INDF, W");
    Line("incf FSR, F");
    // This is the deepest chain: _puts, _put, lcdtables_write and lcdtables_goto or lcdtables_read
    // take four stack levels. The incf before it changes only Z, so W still holds the index.
    Call(put);
    // An index that _put refused has no width, so the column must not move for it.
    Line("movlw " + Number(count));
    Line("subwf lcdtables_n, W");
    SkipGoto("btfsc STATUS, C", puts + "_skip");
    if (font.widths) {
      Point(font.widths->label);
      Line("movf lcdtables_n, W");
      Line("addwf lcdtables_pl, F");
      Line("btfsc STATUS, C");
      Line("incf lcdtables_ph, F");
      Call("lcdtables_read");
      Line("addwf lcdtables_column, F");
    } else {
      Line("movlw " + Number(font.charWidths.front()));
      Line("addwf lcdtables_column, F");
    }
    Label(puts + "_skip");
    Line("decf lcdtables_m, F");
    Goto(puts + "_next");
  }
}

void PicWriter::Bars() {
  for (const BarRoutine& bar : plan_.bars) {
    const std::string& name = bar.part.name;
    if (bar.part.count > 0) PartLoad(bar.part, "the bar");
    const int top = bar.levelCount - 1;
    const std::string set = name + "_set";
    Begin(set, "shows " + name + " at level W (0-" + Decimal(top) + ") with its " +
                   (bar.vertical ? "top" : "first") +
                   " cell at column lcdtables_column, row lcdtables_row.");
    Line("movwf lcdtables_k");
    // A level above the top is brought down to it: with 81 levels, 200 minus 81 sets C and
    // lcdtables_k becomes 80. The second movlw leaves C for the skip.
    Line("movlw " + Number(top + 1));
    Line("subwf lcdtables_k, W");
    Line("movlw " + Number(top));
    Line("btfsc STATUS, C");
    Line("movwf lcdtables_k");
    Point(bar.levels.label);
    Label(set + "_skip");
    // Tested before each step, so level 0 stays at the table's start and level 3 moves on by three
    // strides.
    Line("movf lcdtables_k, F");
    SkipGoto("btfsc STATUS, Z", set + "_found");
    Advance(plan_.Stride(bar.cells));
    Line("decf lcdtables_k, F");
    Goto(set + "_skip");
    Label(set + "_found");
    if (bar.vertical) {
      // A vertical bar needs an address for each cell, so it writes one code per row, taking the
      // codes from the top down; a horizontal one goes out in a single write.
      Set("lcdtables_j", bar.cells);
      Copy("lcdtables_row", "lcdtables_k");
      Label(set + "_cell");
      Copy("lcdtables_column", "lcdtables_x");
      Copy("lcdtables_k", "lcdtables_y");
      Set("lcdtables_count", 1);
      Call("lcdtables_write");
      Line("incf lcdtables_k, F");
      SkipGoto("decfsz lcdtables_j, F", set + "_cell");
    } else {
      Copy("lcdtables_column", "lcdtables_x");
      Copy("lcdtables_row", "lcdtables_y");
      Set("lcdtables_count", bar.cells);
      Call("lcdtables_write");
    }
    Line("return");
  }
}

void PicWriter::Screens() {
  for (const ScreenRoutine& screen : plan_.screens) {
    // The _show entry relies on the characters the previous screen left in the slots, so it is
    // right only in the project's order; _show_any loads the full set and can follow any screen.
    for (const bool any : {false, true}) {
      const std::string what =
          any ? "after any screen: loads all its user characters"
          : screen.previous.empty()
              ? "first (and after any screen): loads its user characters"
              : "after " + screen.previous +
                    " shown in the project's order: loads the user characters it lacks";
      Begin(screen.name + (any ? "_show_any" : "_show"),
            "shows screen " + screen.name + " " + what + ", then writes its rows.");
      for (int e = 0; e < screen.controllers; ++e) {
        const auto at = static_cast<std::size_t>(e);
        // lcdtables_load and lcdtables_text do not go through lcdtables_goto, so the controller
        // has to be set here before either sends a byte.
        if (plan_.twoControllers) Set("lcdtables_e", e + 1);
        Point((any ? screen.slots[at] : screen.loads[at]).label);
        // The characters go first: the text that follows begins with a display address, which
        // takes the module out of user character memory.
        Call("lcdtables_load");
        Point(screen.text[at].label);
        Set("lcdtables_i", screen.runs);
        Set("lcdtables_k", screen.width);
        Call("lcdtables_text");
      }
      Line("return");
    }
  }
}

void PicWriter::Write() {
  Header();
  Helpers();
  Banks();
  Texts();
  Fonts();
  Bars();
  Screens();
}

}  // namespace

void WritePic(const Plan& plan, Out& out) {
  PicWriter(plan, out).Write();
}

}  // namespace lcd::routines
