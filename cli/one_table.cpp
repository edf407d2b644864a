// The table of a command that writes one: its project made from the
// command line, the table written, its strings and plan flagged.
#include "cli/command.h"
#include "cli/messages.h"
#include "codes/format.h"

namespace lcd::cli {

Project OneTableProject(const Invocation& call, TableSource source, const CharacterBank& bank) {
  Project project;
  static_cast<ProjectSettings&>(project) = call.global.settings;
  project.bank = bank;
  if (const std::string* name = call.Option("--format")) {
    if (FindOutputFormat(*name) == nullptr) {
      throw Failure{call.command + ": unknown format '" + *name + "' (" + OutputFormatNames() +
                    ")"};
    }
    project.format = *name;
  }
  project.progmem = call.Has("--progmem");
  if (const std::string* label = call.Option("--label")) source.label = *label;
  project.tables.push_back(std::move(source));
  return project;
}

void WriteOneTable(Session& session, const Invocation& call, TableSource source,
                   const CharacterBank& bank) {
  Workspace workspace(OneTableProject(call, std::move(source), bank));
  LoadFont(workspace);
  if (const auto problem = workspace.BuildProblem()) {
    throw Failure{call.command + ": " + Words(*problem)};
  }
  if (workspace.Current().progmem && workspace.Format().name != "c") {
    session.Warn("--progmem: only the format c writes PROGMEM");
  }
  const TableSource& table = workspace.Current().tables[0];
  const TableFacts facts =
      workspace.WriteProjectTable(0, [&](std::string_view lines) { session.Write(lines); });
  for (const lcd::Flag& flag : workspace.FlagsOf(table, facts)) {
    session.Flag(lcd::Flag{"", flag.what, flag.reason});
  }
  if (!workspace.Settings().plan || table.kind == TableKind::Cgram) return;
  session.Write("\n");
  session.Write(workspace.WriteBank().text);
  for (const lcd::Flag& flag : workspace.PlanFlags()) session.Flag(flag);
  for (const Message& note : workspace.Reading().PlanNotes()) session.Warn(Words(note));
}

}  // namespace lcd::cli
