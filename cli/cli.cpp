// The command table of lcdtables-cli and its run: the command line read,
// the command found and run, every failure told.
#include "cli/cli.h"

#include <array>
#include <exception>
#include <istream>
#include <new>
#include <ostream>

#include "cli/command.h"
#include "cli/help.h"
#include "cli/options.h"

#ifndef LCDTABLES_VERSION
#define LCDTABLES_VERSION "0"
#endif

namespace lcd::cli {

// The commands, in the order the help lists them.
std::span<const Command* const> Commands() {
  static const std::array<const Command*, 14> commands = {
      &TwoLineCommand(), &RunningLineCommand(), &ArrayCommand(),   &GlyphCommand(),
      &DecodeCommand(),  &CgramCommand(),       &ImportCommand(),  &PreviewCommand(),
      &BuildCommand(),   &RomTestCommand(),     &ScreensCommand(), &BigFontCommand(),
      &BarCommand(),     &EmulateCommand(),
  };
  return commands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command* command : Commands()) {
    if (command->name == name) return command;
  }
  return nullptr;
}

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  Session session(in, out, err);
  try {
    Invocation call;
    switch (Parse(args, call)) {
      case Action::Help:
        out << Usage();
        break;
      case Action::Version:
        out << kProgram << ' ' << LCDTABLES_VERSION << '\n';
        break;
      case Action::Formats:
        for (const OutputFormat& format : OutputFormats()) out << format.name << '\n';
        break;
      case Action::Run:
        session.encoding = call.global.encoding;
        FindCommand(call.command)->run(session, call);
        break;
    }
    out.flush();
    if (!out) {
      err << kProgram << ": cannot write to standard output\n";
      return kExitUsage;
    }
    return session.Flagged() ? kExitFlagged : kExitNormal;
  } catch (const Failure& failure) {
    err << kProgram << ": " << failure.message << "\nTry '" << kProgram << " --help'.\n";
    return kExitUsage;
  } catch (const std::bad_alloc&) {
    err << kProgram << ": not enough memory\n";
    return kExitUsage;
  } catch (const std::exception& error) {
    err << kProgram << ": " << error.what() << '\n';
    return kExitUsage;
  } catch (...) {
    err << kProgram << ": an unknown error\n";
    return kExitUsage;
  }
}

}  // namespace lcd::cli
