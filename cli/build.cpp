// build: every table of a project file into one include file.
#include <filesystem>

#include "cli/command.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "codes/listing.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"-o", "FILE", "the include file (standard output without -o)"},
    {"--check", "", "only reports: nothing is written"},
    {"--depfile", "FILE",
     "the make rule that rebuilds the include file when a file the build reads changes"},
    {"--routines", "", "writes after the tables the routines that show them (routines = true)"},
};

// A name in the dependency file, or a Failure that says why make cannot
// read it.
std::string DependencyName(const std::string& name, bool target) {
  std::string written = MakeName(name, target);
  if (written.empty()) {
    throw Failure{"build --depfile: make cannot read the name '" + name +
                  "' (a ';', a tab, a line break, a final backslash or an archive's '(…)')"};
  }
  return written;
}

void RunBuild(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) {
    throw Failure{"build: 1 project file expected, " + std::to_string(call.operands.size()) +
                  " given"};
  }
  const std::string& path = call.operands[0];
  const std::string* output = call.Option("-o");
  const std::string* depfile = call.Option("--depfile");
  const bool check = call.Has("--check");
  if (depfile != nullptr && (output == nullptr || *output == "-")) {
    throw Failure{"build: --depfile needs -o FILE, the target of its rule"};
  }
  Workspace workspace(ReadProject(path));
  if (call.Has("--routines")) {
    ProjectSettings settings = workspace.Settings();
    settings.routines = true;
    workspace.SetSettings(settings);
  }
  LoadFont(workspace);
  const std::string& font = workspace.Current().font;
  if (const auto problem = workspace.BuildProblem()) throw Failure{path + ": " + Words(*problem)};
  if (const auto& problem = workspace.Screens().problem) {
    throw Failure{path + ": " + Words(MessageOf(*problem))};
  }
  // The header names the project as comments name texts: a line break in a
  // file's name must not end the comment.
  BuildOutput built = workspace.Build(CommentEcho(std::filesystem::path(path).filename().string()));
  if (!check) {
    if (output == nullptr || *output == "-") {
      session.Write(built.text);
    } else {
      OutputFiles files;
      files.Reads(path);
      if (!font.empty()) files.Reads(font);
      files.Writes(*output, std::move(built.text));
      if (depfile != nullptr) {
        std::string rule = DependencyName(*output, true) + ": " + DependencyName(path, false);
        if (!font.empty()) rule.append(" ").append(DependencyName(font, false));
        files.Writes(*depfile, rule + "\n");
      }
      files.Commit();
    }
  }
  for (const lcd::Flag& flag : built.flags) session.Flag(flag);
  for (const Message& note : built.notes) session.Warn(Words(note));
}

}  // namespace

const Command& BuildCommand() {
  static const Command command{"build", "PROJECT.toml",
                               "every table of a project file into one include file, in the "
                               "project's order\n",
                               kOptions, RunBuild};
  return command;
}

}  // namespace lcd::cli
