// lcdtables-cli build of a project with 10,000 tables, against the library
// writing the same tables directly: reading, parsing and writing the
// project should cost less than the tables themselves.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "project/project_file.h"

extern char** environ;

namespace {

constexpr int kTables = 10000;

const std::string& ProjectText() {
  static const std::string text = [] {
    std::string t = "format = \"avr\"\nuser_characters = true\n";
    const char* const kinds[] = {"two-line", "running-line", "array", "glyph"};
    for (int i = 0; i < kTables; ++i) {
      const std::string kind = kinds[i % 4];
      t += "\n[[table]]\nname = \"T" + std::to_string(i) + "\"\nkind = \"" + kind + "\"\n";
      if (kind == "two-line") {
        t += "texts = [\" ВВЕДИТЕ\", \"Строка " + std::to_string(i % 10) + "\"]\n";
      } else if (kind == "running-line") {
        t += "texts = [\"Введите исходный текст, из 40 символов !\", \"Бегущая строка\"]\n";
      } else if (kind == "array") {
        t += "text = \"Температура 25 C, влажность 40%, давление 750 мм\"\n";
      } else {
        t += "glyph = '''\n.#.#.\n#####\n#####\n.###.\n..#..\n.....\n.....\n.....\n'''\n";
      }
    }
    return t;
  }();
  return text;
}

const std::filesystem::path& ProjectFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() /
                      ("lcdtables-build-bench-" + std::to_string(getpid()) + ".toml");
    std::ofstream(file, std::ios::binary) << ProjectText();
    return file;
  }();
  return path;
}

void BM_CliBuild10000Tables(benchmark::State& state) {
  const std::string project = ProjectFile().string();
  const std::string output = project + ".inc";
  for (auto _ : state) {
    std::vector<char*> argv = {const_cast<char*>(LCDTABLES_CLI),   const_cast<char*>("build"),
                               const_cast<char*>(project.c_str()), const_cast<char*>("-o"),
                               const_cast<char*>(output.c_str()),  nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, LCDTABLES_CLI, &actions, nullptr, argv.data(), environ) == 0) {
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError("build failed");
  }
  std::filesystem::remove(output);
}
BENCHMARK(BM_CliBuild10000Tables)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(lcd::bench::Repeated);

void BM_LibraryWrites10000Tables(benchmark::State& state) {
  const auto parsed = lcd::ParseProject(ProjectText());
  const lcd::Project& project = std::get<lcd::Project>(parsed);
  lcd::TableSettings settings;
  settings.format = lcd::FindOutputFormat(project.format);
  settings.text.userCharacters = project.userCharacters;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const lcd::TableSource& table : project.tables) {
      bytes += lcd::MakeTable(table, settings).text.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_LibraryWrites10000Tables)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(lcd::bench::Repeated);

// Where the rest goes: reading the project file with toml++.
void BM_ParseProject10000Tables(benchmark::State& state) {
  for (auto _ : state) {
    auto parsed = lcd::ParseProject(ProjectText());
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ParseProject10000Tables)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(lcd::bench::Repeated);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lcd::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_CliBuild10000Tables", "BM_LibraryWrites10000Tables", 2.0);
  std::filesystem::remove(ProjectFile());
  benchmark::Shutdown();
}
