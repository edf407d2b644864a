// lcdtables-cli array as a process. On 16 MiB of text on standard input, in
// every format and on every ROM: over the limit (the table is written whole
// and flagged, exit 1), as a text of megabytes streams through, against
// iconv converting the same file to Windows-1251; and its peak memory
// against the input's size, and that of decomposed text, which goes through
// NFC. And the array of a text of 255 characters, the most the table holds
// (exit 0), against the program's start alone.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/texts.h"

namespace {

namespace fs = std::filesystem;
using lcd::bench::RunProcess;

constexpr std::size_t kInputBytes = std::size_t{16} << 20;

// Runs args and ends the benchmark when it does not exit with status.
lcd::bench::ProcessRun Expect(const std::vector<std::string>& args, int status,
                              const std::string& input,
                              lcd::bench::Memory memory = lcd::bench::Memory::Unmeasured) {
  const lcd::bench::ProcessRun run = RunProcess(args, input, "/dev/null", memory);
  if (run.status != status) {
    std::string command;
    for (const std::string& arg : args) command += " " + arg;
    std::fprintf(stderr, "cli_bench:%s < %s: exit %d, %d expected\n", command.c_str(),
                 input.c_str(), run.status, status);
    std::exit(1);
  }
  return run;
}

// Whole pieces up to kInputBytes into the file at path, a piece at a time: a
// process's peak memory, as the kernel reports it, counts that of the
// process that started it, which must stay small.
void WritePieces(const std::string& path, std::string_view piece) {
  std::ofstream file(path, std::ios::binary);
  for (std::size_t size = 0; size + piece.size() <= kInputBytes; size += piece.size()) {
    file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
}

}  // namespace

// With formats named, only those (to measure one again by hand).
int main(int argc, char** argv) {
  std::vector<std::string> formats = {"db", "nasm", "avr", "gas", "pic", "c", "arduino"};
  if (argc > 1) formats.assign(argv + 1, argv + argc);
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-cli-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string streamed = (dir / "16MiB.txt").string();
  const std::string array = (dir / "255.txt").string();
  WritePieces(streamed, lcd::bench::kMixedPiece);
  std::ofstream(array, std::ios::binary) << lcd::bench::MixedText(255);
  const std::vector<std::string> iconv = {"iconv", "-f", "utf-8", "-t", "cp1251"};

  const double input_mib = static_cast<double>(kInputBytes) / (1 << 20);
  for (const char* rom : {"cyrillic", "european-a02", "japanese-a00"}) {
    for (const std::string& format : formats) {
      const std::vector<std::string> cli = {LCDTABLES_CLI, "--rom",    rom,
                                            "array",       "--format", format};
      const std::string name = "array over the limit (16 MiB), " + format + " on " + rom;
      lcd::bench::Check(name + " / iconv", 1.25, [&] {
        return lcd::bench::Interleaved([&] { Expect(cli, 1, streamed); },
                                       [&] { Expect(iconv, 0, streamed); }, 15)
            .Ratio();
      });
      const double peak_mib = Expect(cli, 1, streamed, lcd::bench::Memory::Measured).peak_mib;
      lcd::bench::Report(name + ", peak memory", peak_mib, 2 * input_mib + 32, "MiB");
    }
  }

  // Decomposed text goes through NFC a stretch at a time, never copied whole.
  const std::string decomposed = (dir / "16MiB-decomposed.txt").string();
  WritePieces(decomposed, "Е\u0308лка е\u0308жик и\u0306од e\u0301 ");
  for (const char* format : {"db", "c"}) {
    const double peak_mib = Expect({LCDTABLES_CLI, "array", "--format", format}, 1, decomposed,
                                   lcd::bench::Memory::Measured)
                                .peak_mib;
    lcd::bench::Report(
        std::string("array over the limit (16 MiB decomposed), ") + format + ", peak memory",
        peak_mib, 2 * input_mib + 32, "MiB");
  }

  lcd::bench::Check("array of 255 characters / the program's start (--version)", 1.25, [&] {
    return lcd::bench::Interleaved(
               [&] {
                 Expect({LCDTABLES_CLI, "array"}, 0, array);
               },
               [&] {
                 Expect({LCDTABLES_CLI, "--version"}, 0, "/dev/null");
               },
               31)
        .Ratio();
  });
  fs::remove_all(dir);
}
