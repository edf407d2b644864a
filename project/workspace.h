// The program's work as both front ends see it: a project (its settings,
// the user's bank and its tables) and, in the window, the pages beside it;
// how their texts are read for the module's ROM, with the plan of user
// characters; and every table written from them. The rules that the window
// and the command line must agree on live here, once: the order a plan
// reads the texts in, which format writes which kind, the label a table
// gets, which labels may stand together.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/preview.h"
#include "display/rom_profile.h"
#include "project/project_file.h"
#include "project/routines.h"
#include "project/screens.h"
#include "project/tables.h"

namespace lcd {

// Every table of a project as one include file.
struct BuildOutput {
  std::string text;
  std::vector<Flag> flags;
  std::vector<Message> notes;  // what was done that the user should know: look-alikes taken
};

class Workspace {
 public:
  // The window's pages, in page order: each shows the project's first table
  // of its kind, or a table of its own when the project has none.
  static constexpr std::array<TableKind, 4> kPages = {TableKind::TwoLine, TableKind::RunningLine,
                                                      TableKind::Array, TableKind::Glyph};

  // A workspace for a project alone (the command line), or with the pages.
  explicit Workspace(Project project = {}, bool pages = false);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The settings, the user's bank and the tables, the pages' edits in them.
  const Project& Current() const { return project_; }
  const ProjectSettings& Settings() const { return project_; }
  void SetSettings(const ProjectSettings& settings);
  // The chosen format ("db" for a name it does not know).
  const OutputFormat& Format() const;

  const CharacterBank& UserBank() const { return project_.bank; }
  void SetSlot(int slot, const Glyph& glyph);
  // What the display's user characters show: the plan's bank when
  // planning, else the user's.
  const CharacterBank& ShownBank() const;

  // How texts are read: the ROM's codes, the plan, the user characters.
  const RomReading& Reading() const;
  const TextOptions& Text() const { return Reading().Text(); }

  // --- the project file
  // A project opened or saved: the pages show its tables from now on.
  bool HasProject() const { return has_project_; }
  void Open(Project project);
  // What saving writes: the project, and each page whose kind it lacks that
  // the user changed, under a name still free in it.
  Project ToSave() const;
  // Saving went well: the saved project is the workspace's from now on.
  void Saved();
  // Changes since the project was opened or saved; and the project as it
  // was then.
  bool Modified() const;
  const Project& Opened() const { return saved_; }
  // Why the project cannot be written as it stands (a label the chosen
  // format refuses, two labels that are one); empty when it can.
  std::vector<Message> SaveProblems() const;

  // --- the pages
  // The content a page starts with; not a change of the work.
  void StartPage(TableKind kind, TableSource content);
  // The user changed what a page holds.
  void EditPageTexts(TableKind kind, std::vector<std::string> texts);
  void EditPageGlyph(const Glyph& glyph);
  // The user edited a screen's rows (in the preview).
  void EditScreenRows(std::size_t screen, std::vector<std::string> rows);
  // The bitmap font the plan draws other characters with (the project's
  // font, read by the front end), or none.
  void SetFont(std::shared_ptr<const BitmapFont> font);
  const BitmapFont* Font() const { return font_.get(); }
  // The user edited a big font (in its window), or added one; its index.
  void EditBigFont(std::size_t index, BigFontSource font);
  std::size_t AddBigFont(BigFontSource font);
  const TableSource& Page(TableKind kind) const;
  // Whether the page shows a table of the project.
  bool PageInProject(TableKind kind) const;
  // The label the page's table is written under: its table's in the
  // project, the one it would be saved under, or without a project the
  // kind's own (outside db the array's is TBL_RUNSTR256, so that no two
  // pages share one).
  std::string PageLabel(TableKind kind) const;
  WrittenTable WritePage(TableKind kind) const;

  // What the module shows of a page, played into its model as a firmware
  // writes it (PreviewWritten): the two strings at the starts of the lines,
  // the running line moved by offset display shifts, or the start of the
  // array text, with the shown bank in CGRAM; and the characters in them
  // without a display code, in order, each once.
  struct Shown {
    CellPicture cells;  // the glyph each cell shows
    DisplayText text;   // the code under each cell
    std::vector<char32_t> unmapped;
  };
  Shown Preview(TableKind page, DisplaySize size, int offset) const;

  // --- writing
  // The shown bank as a TBL_CGRAM table in the chosen format, under the
  // project's cgram table's label when it has one; or another bank, under
  // that label with suffix.
  WrittenTable WriteBank() const;
  WrittenTable WriteBank(const CharacterBank& bank, std::string_view suffix) const;
  // The index-th table of the project, as it is made.
  TableFacts WriteProjectTable(std::size_t index, const ListingSink& sink) const;
  // The flags of one written table.
  std::vector<Flag> FlagsOf(const TableSource& table, const TableFacts& facts) const;
  std::vector<Flag> PlanFlags() const;
  // The screens as the build plans them, with their big fonts and bars; and
  // their problem, where they cannot show those (ScreenPlan::problem).
  const ScreenPlan& Screens() const;
  // Why the project cannot be built: a label its format's tool refuses, two
  // labels of one output that are one (the tables', the planned TBL_CGRAM's,
  // the big fonts', bars' and screens'), or a table that needs planned user
  // characters beside screens that load their own; the first problem, or
  // none. Besides it, Screens().problem.
  std::optional<Message> BuildProblem() const;
  // Every table of the project in its order under a header comment that
  // names source, and the planned TBL_CGRAM when the project has no cgram
  // table of its own.
  BuildOutput Build(std::string_view source) const;
  // The routines that show the tables Build writes, after them when the
  // project asks for routines.
  WrittenRoutines Routines() const;

 private:
  // The project's table that a page shows, or nothing.
  std::optional<std::size_t> PageTableIndex(TableKind kind) const;
  // Whether saving adds the page's table to the project: its kind is not
  // the project's, and the user changed it. The plan reads it then too.
  bool AddedPage(std::size_t page) const;
  TableSource& PageSource(TableKind kind);
  void Changed();  // texts, the bank or the settings changed: read anew
  TableSettings SettingsFor(TableKind kind) const;
  std::vector<std::string> OutputLabels() const;
  std::string FreeLabel(const Project& project, TableKind kind) const;

  Project project_;
  bool pages_ = false;
  bool has_project_ = false;
  Project saved_;
  std::array<TableSource, kPages.size()> own_{};    // the pages whose kind the project lacks
  std::array<TableSource, kPages.size()> start_{};  // what they start with
  std::array<bool, kPages.size()> own_changed_{};
  mutable std::unique_ptr<RomReading> reading_;  // made when first asked for after a change
  mutable std::unique_ptr<ScreenPlan> screens_;  // the same
  std::shared_ptr<const BitmapFont> font_;
};

}  // namespace lcd
