/*
 * Keeps one project together with the pages edited beside it, and derives previews, listings,
 * flags and the complete build from them. A page stands for the project's first table of its kind,
 * or for the workspace's own copy when there is none. The reading of the texts and the screen plan
 * made from it are computed on first use and cached until Changed drops them. ToSave merges edited
 * own pages into a copy of the project, and Saved, Modified and SaveProblems all go by that copy.
 * Build writes tables, bank, big fonts, screens and routines in that order; it does not call
 * BuildProblem, which a caller asks separately.
 */
#include "project/workspace.h"

#include <algorithm>

#include "codes/format.h"
#include "codes/text_encoding.h"
#include "project/bigfont.h"
#include "project/preview.h"
#include "project/routines.h"

namespace lcd {
namespace {

// The page a kind has in Workspace::kPages, or kPages.size().
std::size_t PageOf(TableKind kind) {
  const auto& pages = Workspace::kPages;
  return static_cast<std::size_t>(std::find(pages.begin(), pages.end(), kind) - pages.begin());
}

// The array page's label outside db, where it must not be the running
// line's: both are TBL_RUNSTR in the program's own listing.
constexpr std::string_view kArrayPageLabel = "TBL_RUNSTR256";

bool IsDbFormat(const OutputFormat& format) {
  return format.name == kDefaultFormat;
}

}  // namespace

// start_ remembers the untouched pages so that Open can restore them. With pages false the own
// pages take no part in the reading or in ToSave.
Workspace::Workspace(Project project, bool pages) : project_(std::move(project)), pages_(pages) {
  for (std::size_t page = 0; page < kPages.size(); ++page) own_[page].kind = kPages[page];
  start_ = own_;
}

Workspace::~Workspace() = default;

// Both go together because the screen plan is made from the reading. References obtained earlier
// from Reading or Screens are dangling after this, so callers fetch them anew after an edit.
void Workspace::Changed() {
  reading_.reset();
  screens_.reset();
}

// Only the settings part of the project is assigned; what Project adds to it, such as its tables,
// stays as it was.
void Workspace::SetSettings(const ProjectSettings& settings) {
  static_cast<ProjectSettings&>(project_) = settings;
  Changed();
}

// An unknown format name falls back to the default one, which therefore has to be registered.
const OutputFormat& Workspace::Format() const {
  const OutputFormat* format = FindOutputFormat(project_.format);
  return format != nullptr ? *format : *FindOutputFormat(kDefaultFormat);
}

// A slot outside 0 to kUserCharacters - 1 is ignored. This edits the project's own bank; ShownBank
// returns the reading's, which is rebuilt from it after Changed.
void Workspace::SetSlot(int slot, const Glyph& glyph) {
  if (slot < 0 || slot >= kUserCharacters) return;
  project_.bank[static_cast<std::size_t>(slot)] = glyph;
  Changed();
}

const CharacterBank& Workspace::ShownBank() const {
  return Reading().Bank();
}

// Builds the reading on the first call after a change and returns the cached one from then on. An
// unknown ROM name falls back to the default ROM.
const RomReading& Workspace::Reading() const {
  if (reading_ != nullptr) return *reading_;
  const RomProfile* rom = FindRomProfile(project_.rom);
  if (rom == nullptr) rom = FindRomProfile(kDefaultRom);
  // A plan reads what saving writes: the project's tables in the file's
  // order, then the pages it adds, in page order. Before any project the
  // pages are all the work there is.
  std::vector<std::string_view> texts;
  // Without a plan the list stays empty, so the reading gets the ROM, settings, font and bank but
  // no table texts.
  if (project_.plan) {
    for (const TableSource& table : project_.tables) {
      texts.insert(texts.end(), table.texts.begin(), table.texts.end());
    }
    for (std::size_t page = 0; pages_ && page < kPages.size(); ++page) {
      if (has_project_ && !AddedPage(page)) continue;
      texts.insert(texts.end(), own_[page].texts.begin(), own_[page].texts.end());
    }
  }
  TextOptions options;
  options.userCharacters = project_.userCharacters;
  options.userCodeBase = project_.userCodeBase;
  const ReadingOptions reading{
      project_.foldCase, project_.plan, {project_.romSymbols, font_.get()}};
  reading_ = std::make_unique<RomReading>(*rom, reading, texts, project_.bank, options);
  return *reading_;
}

// --- the project file

void Workspace::Open(Project project) {
  // The copy in saved_ is what Modified compares with. Own pages return to their starting content
  // with their edit marks cleared; otherwise edits made before opening would be added to this
  // project when it is saved.
  project_ = std::move(project);
  saved_ = project_;
  has_project_ = true;
  own_ = start_;
  own_changed_.fill(false);
  Changed();
}

// Tries the plain name first, then _2, _3 and so on: with TBL_RUNSTR256 taken, the array page gets
// TBL_RUNSTR256_2. SameLabel judges by the output format, so labels that the format treats as one
// count as taken. The project is a parameter because ToSave passes a copy that is still growing.
std::string Workspace::FreeLabel(const Project& project, TableKind kind) const {
  const std::string name =
      kind == TableKind::Array ? std::string(kArrayPageLabel) : std::string(DefaultLabel(kind));
  const OutputFormat& format = Format();
  const auto taken = [&](const std::string& candidate) {
    return std::any_of(project.tables.begin(), project.tables.end(),
                       [&](const TableSource& t) { return SameLabel(format, t.label, candidate); });
  };
  std::string label = name;
  for (int n = 2; taken(label); ++n) label = name + "_" + std::to_string(n);
  return label;
}

// True for an edited page whose kind the project has no table for. Without an open project
// PageTableIndex finds nothing, so each edited page counts.
bool Workspace::AddedPage(std::size_t page) const {
  return !PageTableIndex(kPages[page]) && own_changed_[page];
}

Project Workspace::ToSave() const {
  Project project = project_;
  for (std::size_t page = 0; pages_ && page < kPages.size(); ++page) {
    if (!AddedPage(page)) continue;
    TableSource table = own_[page];
    // The label is chosen against the copy that already holds the pages added before this one, so
    // two added pages cannot end up with the same label.
    table.label = FreeLabel(project, table.kind);
    project.tables.push_back(std::move(table));
  }
  return project;
}

// Makes the merged copy the working project, to be called once it has been written. ToSave has to
// run before the edit marks are cleared, or the added pages would be lost. From here on those
// pages lead to their new project tables.
void Workspace::Saved() {
  project_ = ToSave();
  saved_ = project_;
  has_project_ = true;
  own_changed_.fill(false);
  Changed();
}

// Compares content, so a project table edited and then put back counts as unmodified. An own page
// keeps its edit mark even when its text is put back, and still counts as an addition. Before any
// project is open or saved the answer is false.
bool Workspace::Modified() const {
  return has_project_ && ToSave() != saved_;
}

// Checks the copy that would be saved, so the labels given to added pages are covered too. All
// problems are collected, not just the first.
std::vector<Message> Workspace::SaveProblems() const {
  std::vector<Message> problems;
  const OutputFormat& format = Format();
  const Project project = ToSave();
  LabelSet labels(format);
  // Add answers with a position among the distinct labels, not among the tables. For labels A, A,
  // B this list becomes 0, 2, so a later second B is answered with 1 and leads back to table 2.
  std::vector<std::size_t> first;  // the table of each label seen
  for (std::size_t i = 0; i < project.tables.size(); ++i) {
    const TableSource& table = project.tables[i];
    // The label's form is checked against the format this kind is really written in, while clashes
    // are judged by the project's format for all tables together.
    if (auto problem = lcd::LabelProblem(FormatFor(format, table.kind), table.label)) {
      problems.push_back(*std::move(problem));
    }
    if (const auto earlier = labels.Add(table.label)) {
      const std::string& other = project.tables[first[*earlier]].label;
      // Identical spelling gets the plain message; labels that differ but fall together in the
      // format's tool are both named.
      problems.push_back(other == table.label
                             ? Say(MessageKind::SecondTable, table.label)
                             : Say(MessageKind::TablesFoldedOne, other, table.label, format.tool));
    } else {
      first.push_back(i);
    }
  }
  return problems;
}

// --- the pages

std::optional<std::size_t> Workspace::PageTableIndex(TableKind kind) const {
  // The first table of a kind is the page's table; further ones of that kind cannot be reached
  // through the pages.
  if (!has_project_) return std::nullopt;
  for (std::size_t i = 0; i < project_.tables.size(); ++i) {
    if (project_.tables[i].kind == kind) return i;
  }
  return std::nullopt;
}

// Returns the place itself, so assigning to it edits the project's table or the own page. A kind
// without a project table must be one of kPages, because own_ is indexed without a check.
TableSource& Workspace::PageSource(TableKind kind) {
  if (const auto index = PageTableIndex(kind)) return project_.tables[*index];
  return own_[PageOf(kind)];
}

const TableSource& Workspace::Page(TableKind kind) const {
  if (const auto index = PageTableIndex(kind)) return project_.tables[*index];
  return own_[PageOf(kind)];
}

bool Workspace::PageInProject(TableKind kind) const {
  return PageTableIndex(kind).has_value();
}

// Sets what a page starts with and what Open brings back. If the project already has a table of
// this kind, that table is left alone; otherwise the content also replaces the own page and clears
// its edit mark. The label is emptied because PageLabel and ToSave work one out when needed.
void Workspace::StartPage(TableKind kind, TableSource content) {
  const std::size_t page = PageOf(kind);
  if (page == kPages.size()) return;
  content.kind = kind;
  content.label.clear();
  start_[page] = content;
  if (!PageTableIndex(kind)) {
    own_[page] = std::move(content);
    own_changed_[page] = false;
  }
  Changed();
}

void Workspace::EditPageTexts(TableKind kind, std::vector<std::string> texts) {
  TableSource& source = PageSource(kind);
  // Setting the same texts must not count as an edit: it would mark an own page as changed, add it
  // to the saved project and throw away the cached reading.
  if (source.texts == texts) return;
  source.texts = std::move(texts);
  if (!PageTableIndex(kind)) own_changed_[PageOf(kind)] = true;
  Changed();
}

// The caches are kept here, since the reading is built from texts, settings, font and bank and not
// from a page's glyph.
void Workspace::EditPageGlyph(const Glyph& glyph) {
  TableSource& source = PageSource(TableKind::Glyph);
  if (source.glyph == glyph) return;
  source.glyph = glyph;
  if (!PageTableIndex(TableKind::Glyph)) own_changed_[PageOf(TableKind::Glyph)] = true;
}

// An index past the last screen is ignored. The rows are not compared with the old ones, so each
// accepted call drops the caches.
void Workspace::EditScreenRows(std::size_t screen, std::vector<std::string> rows) {
  if (screen >= project_.screens.size()) return;
  project_.screens[screen].rows = std::move(rows);
  Changed();
}

void Workspace::SetFont(std::shared_ptr<const BitmapFont> font) {
  // The cached reading was built with a raw pointer to the previous font, so it has to be dropped
  // as soon as the font is replaced.
  font_ = std::move(font);
  Changed();
}

void Workspace::EditBigFont(std::size_t index, BigFontSource font) {
  if (index >= project_.bigfonts.size()) return;
  project_.bigfonts[index] = std::move(font);
  Changed();
}

// The returned index is the one EditBigFont takes.
std::size_t Workspace::AddBigFont(BigFontSource font) {
  project_.bigfonts.push_back(std::move(font));
  Changed();
  return project_.bigfonts.size() - 1;
}

// A project table keeps its stored label, and an own page beside a project shows the label saving
// would look for. Without a project the array page uses its separate label outside db only, so in
// db it keeps the default that it shares with the running line.
std::string Workspace::PageLabel(TableKind kind) const {
  if (const auto index = PageTableIndex(kind)) return project_.tables[*index].label;
  if (has_project_) return FreeLabel(project_, kind);
  if (kind == TableKind::Array && !IsDbFormat(Format())) return std::string(kArrayPageLabel);
  return std::string(DefaultLabel(kind));
}

TableSettings Workspace::SettingsFor(TableKind kind) const {
  TableSettings settings;
  settings.format = &FormatFor(Format(), kind);
  settings.text = Text();
  settings.write.progmem = project_.progmem;
  return settings;
}

// Works on a copy, so the label worked out for writing does not end up in the page itself.
WrittenTable Workspace::WritePage(TableKind kind) const {
  TableSource source = Page(kind);
  source.label = PageLabel(kind);
  return MakeTable(source, SettingsFor(kind));
}

// Shows a page as the display would: texts become codes, the codes are placed at their memory
// addresses, and PreviewWritten turns them into cells using the shown bank and the ROM's glyphs.
// Characters without a code are listed in shown.unmapped.
Workspace::Shown Workspace::Preview(TableKind page, DisplaySize size, int offset) const {
  Shown shown;
  const TextOptions& options = Text();
  const DisplayCodeTable& table = DisplayCodes();
  const auto codes_of = [&](std::string_view text, std::size_t most) {
    std::vector<LcdCode> codes;
    const NfcText nfc(text);
    ForEachCodePoint(nfc.View(), [&](char32_t c, std::string_view) {
      // Once the limit is reached the remaining characters are passed over, so an unmapped one
      // beyond it is not reported. Within the limit each unmapped character is listed once, in
      // order of first appearance, and still takes up a cell.
      if (codes.size() == most) return;
      const CodeEntry entry = DisplayCode(table, c, options);
      codes.push_back(WrittenCode(entry));
      if (entry == kNoCode &&
          std::find(shown.unmapped.begin(), shown.unmapped.end(), c) == shown.unmapped.end()) {
        shown.unmapped.push_back(c);
      }
    });
    return codes;
  };
  const std::vector<std::string>& texts = Page(page).texts;
  const auto text = [&](std::size_t i) {
    return i < texts.size() ? std::string_view(texts[i]) : std::string_view();
  };
  // The pages' texts go into display memory as a firmware writes them: the
  // two strings at the starts of its lines, the array text as one run from
  // 00 (on a 20 × 4 it shows on rows 1, 3, 2, 4). A line's text beyond the
  // memory's 80 bytes shows no more.
  constexpr std::size_t kMemory = 2 * kDisplayLineLength;
  std::vector<WrittenLine> lines;
  int shifts = 0;
  switch (page) {
    case TableKind::TwoLine:
    case TableKind::RunningLine:
      lines.push_back({0x00, codes_of(text(0), kMemory)});
      lines.push_back({0x40, codes_of(text(1), kMemory)});
      // Only the running line moves; for the other pages the offset has no effect.
      if (page == TableKind::RunningLine) shifts = offset;
      break;
    default: {
      // Only what fits is read: a megabyte of text is not read to its end.
      std::string_view start = text(0);
      // 640 bytes leave 8 for each of the 80 cells, twice the longest UTF-8 character, so letters
      // spelled as a base and a combining mark can still fill the memory.
      if (start.size() > 8 * kMemory) {
        // The cut moves back over continuation bytes (binary 10xxxxxx) so that no character is
        // split. If a three-byte character starts at byte 639, byte 640 is a continuation and the
        // cut lands on 639, leaving that character out.
        std::size_t cut = 8 * kMemory;  // where a character begins
        while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
        start = start.substr(0, cut);
      }
      lines.push_back({0x00, codes_of(start, kMemory)});
      break;
    }
  }
  // The lcd:: is needed because inside this method the plain name means Workspace::Preview.
  lcd::Preview preview =
      PreviewWritten(lines, shifts, size, ShownBank(), Reading().Profile().Glyphs());
  shown.cells = std::move(preview.cells);
  shown.text = std::move(preview.text);
  return shown;
}

// --- writing

WrittenTable Workspace::WriteBank() const {
  return WriteBank(ShownBank(), "");
}

// Writes the given glyphs under the label of the project's first cgram table, or under the default
// label if it has none.
WrittenTable Workspace::WriteBank(const CharacterBank& glyphs, std::string_view suffix) const {
  TableSource bank;
  bank.kind = TableKind::Cgram;
  bank.bank = glyphs;
  for (const TableSource& table : project_.tables) {
    if (table.kind == TableKind::Cgram) {
      bank.label = table.label;
      break;
    }
  }
  // LabelOf comes first because an empty label stands for the default: adding the suffix to the
  // empty string would leave a label made of the suffix alone.
  if (!suffix.empty()) bank.label = LabelOf(bank) + std::string(suffix);
  return MakeTable(bank, SettingsFor(TableKind::Cgram));
}

// The index is not checked and must be below the number of project tables.
TableFacts Workspace::WriteProjectTable(std::size_t index, const ListingSink& sink) const {
  const TableSource& table = project_.tables[index];
  if (table.kind != TableKind::Cgram) return WriteTableTo(table, SettingsFor(table.kind), sink);
  TableSource with_bank = table;  // the project's bank, planned or not
  with_bank.bank = ShownBank();
  return WriteTableTo(with_bank, SettingsFor(table.kind), sink);
}

// The facts must come from writing this same table: statuses and facts are read in parallel, and i
// also picks the text's name. A Normal text gives no flag.
std::vector<Flag> Workspace::FlagsOf(const TableSource& table, const TableFacts& facts) const {
  std::vector<Flag> flags;
  for (std::size_t i = 0; i < facts.statuses.size(); ++i) {
    if (auto reason = StatusMessage(facts.statuses[i], facts.facts[i], Kind(table.kind))) {
      flags.push_back({LabelOf(table), TextName(table.kind, i), *std::move(reason)});
    }
  }
  return flags;
}

std::vector<Flag> Workspace::PlanFlags() const {
  std::vector<Flag> flags;
  for (Message& message : Reading().PlanMessages()) {
    flags.push_back({"", Say(MessageKind::ThePlan), std::move(message)});
  }
  return flags;
}

const ScreenPlan& Workspace::Screens() const {
  if (screens_ == nullptr)
    screens_ = std::make_unique<ScreenPlan>(PlanScreens(project_, Reading()));
  return *screens_;
}

// Lists the labels Build will write, under the same conditions as Build, so a change in one needs
// the same change in the other. The project tables come first, one label each in their order;
// BuildProblem counts on that to tell them from the rest.
std::vector<std::string> Workspace::OutputLabels() const {
  std::vector<std::string> labels;
  bool has_bank = false;
  for (const TableSource& table : project_.tables) {
    labels.push_back(LabelOf(table));
    has_bank |= table.kind == TableKind::Cgram;
  }
  if (project_.plan && !has_bank) labels.emplace_back(kCgramLabel);
  for (const PlacedPart& part : Screens().parts) {
    if (part.loads) labels.push_back(part.loads->label);
    for (const Table& table : part.tables) labels.push_back(table.label);
  }
  for (const ScreenSource& screen : project_.screens) {
    // A screen without a size takes the project's, and a size that cannot be parsed becomes the
    // default DisplaySize.
    const auto size = ParseDisplaySize(screen.size.empty() ? project_.size : screen.size);
    for (std::string& label : ScreenLabels(screen, size.value_or(DisplaySize{}))) {
      labels.push_back(std::move(label));
    }
  }
  if (project_.routines && !RoutinesProblem(project_)) {
    WrittenRoutines routines = Routines();
    labels.insert(labels.end(), routines.labels.begin(), routines.labels.end());
    labels.insert(labels.end(), routines.calls.begin(), routines.calls.end());
  }
  return labels;
}

// Returns the first obstacle found: routines that cannot be written, then a label the format does
// not accept, then labels that clash, then planned letters beside screens. Nothing means none of
// these was found.
std::optional<Message> Workspace::BuildProblem() const {
  const OutputFormat& format = Format();
  if (project_.routines) {
    if (auto problem = RoutinesProblem(project_)) return problem;
  }
  const std::vector<std::string> labels = OutputLabels();
  for (std::size_t i = 0; i < project_.tables.size(); ++i) {
    const TableSource& table = project_.tables[i];
    if (auto problem = lcd::LabelProblem(FormatFor(format, table.kind), LabelOf(table))) {
      return problem;
    }
  }
  // The labels after the project's tables belong to the planned bank, fonts, screens and routines,
  // and are all checked by the format that text tables are written in.
  for (std::size_t i = project_.tables.size(); i < labels.size(); ++i) {
    if (auto problem = lcd::LabelProblem(FormatFor(format, TableKind::Array), labels[i])) {
      return problem;
    }
  }
  if (auto problem = LabelsProblem(format, labels)) {
    const bool planned_bank =
        project_.plan &&
        std::none_of(project_.tables.begin(), project_.tables.end(),
                     [](const TableSource& t) { return t.kind == TableKind::Cgram; });
    // The planned bank's label appears nowhere in the project's tables, so a clash with it gets
    // its own message wrapped around the original. The search accepts the label as part of a
    // longer string, so an unrelated label containing it matches as well.
    const auto names_bank = [&] {
      return std::any_of(problem->values.begin(), problem->values.end(), [](const auto& value) {
        const auto* text = std::get_if<std::string>(&value);
        return text != nullptr && text->find(kCgramLabel) != std::string::npos;
      });
    };
    if (planned_bank && names_bank()) return Say(MessageKind::PlannedBankLabel).With(*problem);
    return problem;
  }
  // Screens load the user characters as each one is shown: a table whose
  // letters would need planned slots would find them reloaded under it.
  if (!project_.screens.empty() && project_.plan) {
    if (const UserCharacterPlan* plan = Reading().Plan(); plan != nullptr) {
      if (!plan->planned.empty() || !plan->unplaced.empty()) {
        // One letter is enough for the message: the first planned one, or the first unplaced one
        // if none was planned. The test above guarantees that the list used is not empty.
        const char32_t letter =
            !plan->planned.empty() ? plan->planned.front().first : plan->unplaced.front();
        std::string character;
        AppendUtf8(character, letter);
        return Say(MessageKind::PlanBesideScreens, character);
      }
    }
  }
  return std::nullopt;
}

BuildOutput Workspace::Build(std::string_view source) const {
  BuildOutput output;
  const OutputFormat& format = Format();
  // The sink appends to output.text, so tables, screens and the pieces appended directly land in
  // one string in the order they are written.
  const ListingSink sink = [&](std::string_view lines) { output.text.append(lines); };
  output.text = CommentLine(format, "Generated by lcdtables-cli from " + std::string(source) +
                                        ": edit the project, not this file.");
  output.text += SourcePrologue(format, {project_.progmem});
  bool has_bank = false;
  for (std::size_t i = 0; i < project_.tables.size(); ++i) {
    const TableSource& table = project_.tables[i];
    has_bank |= table.kind == TableKind::Cgram;
    output.text.append("\n");
    // The facts exist only once the table has been written, so its flags are gathered after its
    // text.
    const TableFacts facts = WriteProjectTable(i, sink);
    for (Flag& flag : FlagsOf(table, facts)) output.flags.push_back(std::move(flag));
  }
  // A plan needs its bank in the firmware: TBL_CGRAM at the end, unless the
  // project has its table already.
  if (project_.plan && !has_bank) output.text.append("\n").append(WriteBank().text);
  for (Flag& flag : PlanFlags()) output.flags.push_back(std::move(flag));
  for (Message& note : Reading().PlanNotes()) output.notes.push_back(std::move(note));
  // The big fonts and bars, then the screens, each set up from the one
  // before it.
  const OutputFormat& screen_format = FormatFor(format, TableKind::Array);
  const ScreenPlan& screens = Screens();
  for (const PlacedPart& part : screens.parts) {
    for (const std::string& text : WritePartTables(part, format, {project_.progmem})) {
      output.text.append("\n").append(text);
    }
    output.flags.insert(output.flags.end(), part.flags.begin(), part.flags.end());
  }
  // The screens' tables are most of a large build: counted first, so that
  // the text takes their room once instead of growing by copies of itself.
  const WriteOptions options{project_.progmem};
  std::size_t size = 0;
  // This pass only measures. It needs the same screens, format and options as the writing pass
  // below, or the reserved size would not match.
  WriteScreenTables(screens, screen_format, options,
                    [&](std::string_view lines) { size += lines.size(); });
  output.text.reserve(output.text.size() + size);
  WriteScreenTables(screens, screen_format, options, sink);
  for (const PlannedScreen& screen : screens.screens) {
    output.flags.insert(output.flags.end(), screen.flags.begin(), screen.flags.end());
    output.notes.insert(output.notes.end(), screen.notes.begin(), screen.notes.end());
  }
  // Routines with a problem are left out here without a flag; BuildProblem is where that problem
  // is reported.
  if (project_.routines && !RoutinesProblem(project_)) output.text.append(Routines().text);
  return output;
}

// Both callers ask RoutinesProblem first. planned_bank repeats Build's condition for adding a bank
// table of its own, so the routines are told of that table exactly when Build writes it.
WrittenRoutines Workspace::Routines() const {
  const bool planned_bank =
      project_.plan &&
      std::none_of(project_.tables.begin(), project_.tables.end(),
                   [](const TableSource& t) { return t.kind == TableKind::Cgram; });
  return WriteRoutines(project_, Text(), planned_bank, Screens());
}

}  // namespace lcd
