// build of a project in one process, as lcdtables-cli build does it (the
// file read, parsed into a project, checked and every table written),
// against the least the same job needs: toml++'s parse of the file, and the
// library writing the project's tables. A big project of 10,000 tables, and
// a firmware's of 500; every table valid, none flagged.
#include <benchmark/benchmark.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/goals.h"
#include "cli/messages.h"
#include "project/project_file.h"
#include "project/workspace.h"

namespace {

namespace fs = std::filesystem;

// A project of tables tables of the four kinds in turn, each valid.
std::string ProjectText(int tables, const char* format) {
  std::string t = std::string("format = \"") + format + "\"\nuser_characters = true\n";
  const char* const kinds[] = {"two-line", "running-line", "array", "glyph"};
  for (int i = 0; i < tables; ++i) {
    const std::string kind = kinds[i % 4];
    t += "\n[[table]]\nname = \"T" + std::to_string(i) + "\"\nkind = \"" + kind + "\"\n";
    if (kind == "two-line") {
      t += "texts = [\" ВВЕДИТЕ\", \"Строка " + std::to_string(i % 10) + "\"]\n";
    } else if (kind == "running-line") {
      t += "texts = [\"Введите исходный текст, из 40 символов !\", "
           "\"Бегущая строка: температура 25 C, 40% !!\"]\n";
    } else if (kind == "array") {
      t += "text = \"Температура 25 C, влажность 40%, давление 750 мм\"\n";
    } else {
      t += "glyph = '''\n.#.#.\n#####\n#####\n.###.\n..#..\n.....\n.....\n.....\n'''\n";
    }
  }
  return t;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The build as the command line does it, without the process.
lcd::BuildOutput Build(const fs::path& path) {
  auto parsed = lcd::ParseProject(ReadText(path));
  const lcd::Workspace workspace(std::get<lcd::Project>(std::move(parsed)));
  if (const auto problem = workspace.BuildProblem()) {
    std::fprintf(stderr, "build_bench: %s\n", lcd::cli::Words(*problem).c_str());
    std::exit(1);
  }
  return workspace.Build(path.filename().string());
}

double BuildAgainstFloor(const fs::path& path) {
  auto parsed = lcd::ParseProject(ReadText(path));
  const lcd::Project project = std::get<lcd::Project>(std::move(parsed));
  const lcd::Workspace workspace(project);
  const lcd::bench::Pair pair = lcd::bench::Interleaved(
      [&] { benchmark::DoNotOptimize(Build(path)); },
      [&] {
        toml::table document = toml::parse_file(path.string());
        benchmark::DoNotOptimize(document);
        for (std::size_t i = 0; i < project.tables.size(); ++i) {
          std::string text;
          workspace.WriteProjectTable(i, [&](std::string_view lines) { text.append(lines); });
          benchmark::DoNotOptimize(text);
        }
      },
      7);
  std::printf("build of %zu tables: %.1f ms; toml++'s parse and the tables written: %.1f ms\n",
              project.tables.size(), pair.measured * 1e3, pair.baseline * 1e3);
  return pair.Ratio();
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-build-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const struct {
    const char* what;
    int tables;
    const char* format;
  } projects[] = {{"a firmware's project", 500, "c"}, {"a big project", 10000, "avr"}};
  for (const auto& each : projects) {
    const fs::path path = dir / ("project-" + std::to_string(each.tables) + ".toml");
    std::ofstream(path, std::ios::binary) << ProjectText(each.tables, each.format);
    const lcd::BuildOutput built = Build(path);
    if (!built.flags.empty()) {
      const lcd::Flag& flag = built.flags[0];
      std::fprintf(stderr, "build_bench: %s: %s\n", lcd::cli::Words(flag.what).c_str(),
                   lcd::cli::Words(flag.reason).c_str());
      return 1;
    }
    lcd::bench::Check(std::string("build of ") + each.what + " (" + std::to_string(each.tables) +
                          " tables) / toml++'s parse + the tables written",
                      1.3, [&] { return BuildAgainstFloor(path); });
  }
  fs::remove_all(dir);
}
