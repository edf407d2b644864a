#include "project/routines.h"

#include <algorithm>

#include "module/placement.h"
#include "project/routine_writers.h"

namespace lcd {
namespace {

using routines::Dialect;
using routines::Layout;
using routines::Plan;
using routines::Role;
using routines::TableRead;

// The formats that have routines, and their dialects.
struct RoutineFormat {
  std::string_view format;
  Dialect dialect;
};
constexpr RoutineFormat kRoutineFormats[] = {
    {"c", Dialect::C},        {"arduino", Dialect::Cpp}, {"avr", Dialect::Avra},
    {"gas", Dialect::GasAvr}, {"pic", Dialect::Gpasm},
};
constexpr std::string_view kGasTargets[] = {"avr"};

// How each table the routines read is laid out, and the kind of table it
// is written as (which decides its C dialect: PROGMEM, or an Arduino array):
// where a big font's or bar's user characters start at slot 0; further on,
// in every format but arduino; and further on in arduino.
struct LayoutRow {
  Role role;
  std::string_view suffix;
  TableKind writtenAs;
  Layout fromSlotZero;
  Layout elsewhere;
  Layout elsewhereInArduino;
};
constexpr LayoutRow kLayouts[] = {
    {Role::ScreenText, "_TEXT", TableKind::Array, Layout::Runs, Layout::Runs, Layout::Runs},
    {Role::ScreenLoads, "_CGRAM", TableKind::Array, Layout::Addressed, Layout::Addressed,
     Layout::Addressed},
    {Role::ScreenSlots, "_SLOTS", TableKind::Array, Layout::Addressed, Layout::Addressed,
     Layout::Addressed},
    {Role::Bank, "", TableKind::Cgram, Layout::Glyphs, Layout::Glyphs, Layout::Glyphs},
    {Role::PartGlyphs, "_CGRAM", TableKind::Array, Layout::Glyphs, Layout::Addressed,
     Layout::Records},
    {Role::FontChars, "_CHARS", TableKind::Array, Layout::Codes, Layout::Codes, Layout::Codes},
    {Role::FontWidths, "_WIDTHS", TableKind::Array, Layout::Codes, Layout::Codes, Layout::Codes},
    {Role::BarLevels, "_LEVELS", TableKind::Array, Layout::Codes, Layout::Codes, Layout::Codes},
    {Role::Text, "", TableKind::Array, Layout::Codes, Layout::Codes, Layout::Codes},
};

// The table of role under name (with suffix, a controller's _E1 or _E2), its
// big font's or bar's user characters starting at slot.
TableRead Read(const Project& project, Role role, const std::string& name, int slot = 0,
               std::string_view controller = {}) {
  const auto row = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                [&](const LayoutRow& r) { return r.role == role; });
  const OutputFormat& format = *FindOutputFormat(project.format);
  const OutputFormat& written = FormatFor(format, row->writtenAs);
  const bool arduino = format.shape == OutputFormat::Shape::ArduinoArray;
  TableRead read;
  read.label = name + std::string(row->suffix) + std::string(controller);
  read.layout = slot == 0 ? row->fromSlotZero : arduino ? row->elsewhereInArduino : row->elsewhere;
  // The records are in data memory, whatever the project's progmem.
  read.flash = project.progmem && written.shape == OutputFormat::Shape::CArray &&
               read.layout != Layout::Records;
  read.nested = written.shape == OutputFormat::Shape::ArduinoArray;
  return read;
}

std::optional<Dialect> DialectOf(std::string_view format) {
  for (const RoutineFormat& each : kRoutineFormats) {
    if (each.format == format) return each.dialect;
  }
  return std::nullopt;
}

DisplaySize SizeOf(const Project& project, const ScreenSource& screen) {
  return ParseDisplaySize(screen.size.empty() ? project.size : screen.size).value_or(DisplaySize{});
}

// The module the routines put characters and bars on: the project's size,
// its rows where its screens of that size place them.
ModuleGeometry ModuleOf(const Project& project) {
  const DisplaySize size = ParseDisplaySize(project.size).value_or(DisplaySize{});
  for (const ScreenSource& screen : project.screens) {
    if (SizeOf(project, screen) != size || screen.lineAddresses.empty()) continue;
    auto geometry = GeometryOf(size, screen.lineAddresses);
    if (auto* placed = std::get_if<ModuleGeometry>(&geometry)) return std::move(*placed);
  }
  return std::get<ModuleGeometry>(GeometryOf(size));
}

// How many user characters a placed big font or bar loads.
int GlyphCount(const PlacedPart& part) {
  if (part.loads) return static_cast<int>(part.loads->loads.size());
  for (const Table& table : part.tables) {
    if (table.label == part.name + "_CGRAM") return static_cast<int>(table.rows.size());
  }
  return 0;
}

}  // namespace

std::vector<std::string> RoutineFormatNames() {
  std::vector<std::string> names;
  for (const RoutineFormat& each : kRoutineFormats) names.emplace_back(each.format);
  return names;
}

std::vector<std::string> RoutineTargetNames() {
  return {std::begin(kGasTargets), std::end(kGasTargets)};
}

bool HasRoutines(std::string_view format) {
  return DialectOf(format).has_value();
}

std::optional<Message> RoutinesProblem(const Project& project) {
  if (!DialectOf(project.format)) {
    return Say(MessageKind::RoutinesNoFormat, project.format, RoutineFormatNames());
  }
  if (project.format == "gas" && std::find(std::begin(kGasTargets), std::end(kGasTargets),
                                           project.target) == std::end(kGasTargets)) {
    return Say(MessageKind::RoutinesGasTarget, project.target, RoutineTargetNames());
  }
  // One module: its screens of the project's size place its rows alike, and
  // every screen that shows a big font or a bar is one of them.
  const DisplaySize size = ParseDisplaySize(project.size).value_or(DisplaySize{});
  const ScreenSource* placing = nullptr;
  for (const ScreenSource& screen : project.screens) {
    if (SizeOf(project, screen) != size) continue;
    if (placing != nullptr && placing->lineAddresses != screen.lineAddresses) {
      return Say(MessageKind::RoutinesRowsDiffer, placing->name, screen.name);
    }
    placing = &screen;
  }
  for (const ScreenSource& screen : project.screens) {
    if (SizeOf(project, screen) == size || screen.uses.empty()) continue;
    return Say(MessageKind::RoutinesPartOffModule, screen.name, screen.uses.front(),
               DisplaySizeName(SizeOf(project, screen)), project.size);
  }
  return std::nullopt;
}

namespace routines {

std::vector<std::vector<Segment>> Segments(const ModuleGeometry& module) {
  std::vector<std::vector<Segment>> rows;
  for (int row = 0; row < module.size.rows; ++row) {
    std::vector<Segment> segments;
    for (int column = 0; column < module.size.columns; ++column) {
      const std::optional<CellAddress> at = CellAt(module, column, row);
      if (!at) continue;
      const bool follows =
          !segments.empty() && segments.back().controller == at->controller &&
          segments.back().address + (column - segments.back().column) == at->address;
      if (!follows) segments.push_back({column, at->controller, at->address});
    }
    rows.push_back(std::move(segments));
  }
  return rows;
}

std::vector<int> RunStarts(const ModuleGeometry& module) {
  std::vector<int> starts;
  for (const auto& segments : Segments(module)) {
    for (const Segment& segment : segments) {
      if (segment.column > 0 &&
          std::find(starts.begin(), starts.end(), segment.column) == starts.end()) {
        starts.push_back(segment.column);
      }
    }
  }
  std::sort(starts.begin(), starts.end());
  return starts;
}

void Out::Comment(std::string_view comment) {
  text_.append(CommentLine(format_, comment));
}

void Out::Paragraph(std::string_view text) {
  const std::size_t width = 78 - format_.commentStart.size() - format_.commentEnd.size();
  std::string line;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      Comment(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line.append(word);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  if (!line.empty()) Comment(line);
}

std::string Hex(int value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  text += kDigits[(value >> 4) & 0xF];
  text += kDigits[value & 0xF];
  return text;
}

}  // namespace routines

WrittenRoutines WriteRoutines(const Project& project, const TextOptions& text, bool planned_bank,
                              const ScreenPlan& screens) {
  Plan plan;
  plan.dialect = DialectOf(project.format).value_or(Dialect::C);
  plan.format = FindOutputFormat(project.format);
  plan.module = ModuleOf(project);
  plan.padOdd = plan.format->padOddLines;
  plan.progmem = project.progmem;
  const bool c = plan.dialect == Dialect::C || plan.dialect == Dialect::Cpp;
  plan.command =
      !project.commandHook.empty() ? project.commandHook : (c ? "lcd_command" : "LCD_CMD");
  plan.data = !project.dataHook.empty() ? project.dataHook : (c ? "lcd_data" : "LCD_DATA");
  plan.twoControllers = plan.module.Controllers() > 1;

  for (const TableSource& table : project.tables) {
    if (table.kind == TableKind::Cgram) {
      plan.banks.push_back(Read(project, Role::Bank, LabelOf(table)));
    } else if (table.kind != TableKind::Glyph) {
      routines::TextRoutine routine{Read(project, Role::Text, LabelOf(table)), table.kind, {}};
      if (table.kind == TableKind::Array) {
        std::size_t rows = 0;
        ForEachArrayRow(
            table.texts.empty() ? std::string_view() : std::string_view(table.texts[0]), text,
            [&](std::size_t n) { rows = n; }, [](std::span<const LcdCode>, std::string_view) {});
        routine.lengths.push_back(static_cast<int>(8 * rows));
      } else {
        for (const TableRow& row : TableOf(table, text).rows) {
          routine.lengths.push_back(static_cast<int>(row.bytes.size()));
        }
      }
      plan.texts.push_back(std::move(routine));
    }
  }
  if (planned_bank) plan.banks.push_back(Read(project, Role::Bank, std::string(kCgramLabel)));

  for (const PlacedPart& placed : screens.parts) {
    const auto has = [&](std::string_view suffix) {
      return std::any_of(placed.tables.begin(), placed.tables.end(), [&](const Table& t) {
        return t.label == placed.name + std::string(suffix);
      });
    };
    routines::PartRoutine part{placed.name,
                               Read(project, Role::PartGlyphs, placed.name, placed.offset),
                               placed.offset, GlyphCount(placed)};
    const auto font = std::find_if(project.bigfonts.begin(), project.bigfonts.end(),
                                   [&](const BigFontSource& f) { return f.name == placed.name; });
    if (font != project.bigfonts.end()) {
      const BigFont big = BigFontOf(*font);
      routines::FontRoutine routine{
          part, Read(project, Role::FontChars, placed.name), {}, big.height, {}, {}};
      if (has("_WIDTHS")) routine.widths = Read(project, Role::FontWidths, placed.name);
      for (const BigChar& each : big.chars) {
        routine.charWidths.push_back(each.width);
        routine.names.push_back(each.name);
      }
      plan.fonts.push_back(std::move(routine));
      continue;
    }
    for (const BarSource& bar : project.bars) {
      if (bar.name != placed.name) continue;
      routines::BarRoutine routine{part, Read(project, Role::BarLevels, placed.name), bar.vertical,
                                   bar.vertical ? bar.height : bar.width, 0};
      for (const Table& table : placed.tables) {
        if (table.label == placed.name + "_LEVELS") {
          routine.levelCount = static_cast<int>(table.rows.size());
        }
      }
      plan.bars.push_back(std::move(routine));
    }
  }

  for (std::size_t s = 0; s < screens.screens.size(); ++s) {
    const PlannedScreen& screen = screens.screens[s];
    routines::ScreenRoutine routine;
    routine.name = screen.name;
    if (s > 0) routine.previous = screens.screens[s - 1].name;
    routine.controllers = screen.controllers;
    plan.twoControllers |= screen.controllers > 1;
    for (int e = 0; e < screen.controllers; ++e) {
      const std::string suffix = screen.controllers > 1 ? (e == 0 ? "_E1" : "_E2") : "";
      const auto at = static_cast<std::size_t>(e);
      routine.text[at] = Read(project, Role::ScreenText, screen.name, 0, suffix);
      routine.loads[at] = Read(project, Role::ScreenLoads, screen.name, 0, suffix);
      routine.slots[at] = Read(project, Role::ScreenSlots, screen.name, 0, suffix);
    }
    routine.runs =
        static_cast<int>(std::count_if(screen.runs.begin(), screen.runs.end(),
                                       [](const ScreenRun& r) { return r.controller == 0; }));
    routine.width = screen.runs.empty() ? 0 : static_cast<int>(screen.runs.front().codes.size());
    plan.screens.push_back(std::move(routine));
  }

  routines::Out out(*plan.format);
  switch (plan.dialect) {
    case Dialect::C:
    case Dialect::Cpp:
      routines::WriteC(plan, out);
      break;
    case Dialect::Avra:
    case Dialect::GasAvr:
      routines::WriteAvr(plan, out);
      break;
    case Dialect::Gpasm:
      routines::WritePic(plan, out);
      break;
  }
  return {std::move(out.Text()), std::move(out.Labels()), {plan.command, plan.data}};
}

}  // namespace lcd
