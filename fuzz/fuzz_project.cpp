// Project files of any bytes: read without a crash; what reads is saved and
// read back the same, and builds in its format; a change written into the
// file in place reads back as the changed project, and no change leaves the
// file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "cli/messages.h"
#include "codes/text_encoding.h"
#include "project/project_edit.h"
#include "project/project_file.h"
#include "project/workspace.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (lcd::FindInvalidUtf8(text)) return 0;  // the tool turns those away before parsing
  const auto parsed = lcd::ParseProject(text);
  const auto* project = std::get_if<lcd::Project>(&parsed);
  if (project == nullptr) {
    const auto& error = std::get<lcd::ProjectError>(parsed);
    Check(!lcd::cli::Words(error.message).empty());
    return 0;
  }
  const auto again = lcd::ParseProject(lcd::ProjectToml(*project));
  Check(std::holds_alternative<lcd::Project>(again) && std::get<lcd::Project>(again) == *project);
  const auto same = lcd::UpdateProjectText(text, *project, *project);
  Check(std::holds_alternative<std::string>(same) && std::get<std::string>(same) == text);
  lcd::Project changed = *project;
  changed.plan = !changed.plan;
  changed.bank[3] = lcd::SetAll(changed.bank[3]);
  for (lcd::TableSource& table : changed.tables) {
    if (!table.texts.empty()) table.texts[0] += "Ж\"\n'";
    if (table.kind == lcd::TableKind::Glyph) table.glyph = lcd::Invert(table.glyph);
  }
  const auto written = lcd::UpdateProjectText(text, *project, changed);
  Check(std::holds_alternative<std::string>(written));
  const auto reread = lcd::ParseProject(std::get<std::string>(written));
  Check(std::holds_alternative<lcd::Project>(reread) && std::get<lcd::Project>(reread) == changed);
  const lcd::Workspace workspace(*project);
  if (workspace.BuildProblem()) return 0;  // the build refuses those
  const lcd::BuildOutput built = workspace.Build("fuzz.toml");
  Check(!lcd::FindInvalidUtf8(built.text));
  return 0;
}
