// lcdtables-cli import on a firmware's source of 25, 50 and 100 MiB: an AVR
// program whose screens each have their routine, a table of user characters
// and a table of text, the import taking the last table by its label. Its time
// against grep -c of the same file, its peak memory against the file's
// size, and how its time grows with the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/goals.h"

namespace {

namespace fs = std::filesystem;
using lcd::bench::Check;
using lcd::bench::Interleaved;
using lcd::bench::Memory;
using lcd::bench::ProcessRun;
using lcd::bench::RunProcess;

// A fixed sequence of numbers, the same on every run.
class Sequence {
 public:
  unsigned Next(unsigned below) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>(state_ >> 33) % below;
  }

 private:
  std::uint64_t state_ = 2024;
};

std::string Binary(unsigned row) {
  std::string bits = "0b";
  for (int bit = 4; bit >= 0; --bit) bits += (row >> bit) & 1 ? '1' : '0';
  return bits;
}

// Screens' code and tables until the file has at least bytes; the number of
// screens.
std::size_t WriteFirmware(const fs::path& path, std::size_t bytes) {
  std::ofstream file(path, std::ios::binary);
  Sequence random;
  std::string text =
      "; Firmware of a thermostat: its screens on a 16 x 2 module\n"
      ".include \"m328Pdef.inc\"\n.def temp = r16\n.equ LCD_RS = 0\n\n";
  std::size_t written = 0, screens = 0;
  char hex[8];
  while (written + text.size() < bytes) {
    const std::string n = std::to_string(screens);
    for (const std::string_view piece :
         {std::string_view("show_screen_"), std::string_view(n),
          std::string_view(":\n    ldi r16, 0x40          ; CGRAM address 0\n"
                           "    rcall lcd_command\n    ldi ZL, low(SCREEN_"),
          std::string_view(n), std::string_view("_CGRAM * 2)\n    ldi ZH, high(SCREEN_"),
          std::string_view(n), std::string_view("_CGRAM * 2)\n    ldi r17, 64\nload_"),
          std::string_view(n),
          std::string_view(":\n    lpm r16, Z+\n    rcall lcd_data\n    dec r17\n"
                           "    brne load_"),
          std::string_view(n), std::string_view("\n    rjmp show_text_"), std::string_view(n),
          std::string_view("\n\n; таблица символов пользователя (коды для загрузки в CGRAM)\n"
                           "SCREEN_"),
          std::string_view(n), std::string_view("_CGRAM:\n")}) {
      text.append(piece);
    }
    for (int slot = 0; slot < 8; ++slot) {
      text.append("    .db ");
      for (int row = 0; row < 8; ++row) {
        if (row > 0) text.append(",");
        text.append(Binary(random.Next(32)));
      }
      text.append("    ; символ пользователя ").append(std::to_string(slot)).append("\n");
    }
    text.append("\n; Таблица для LCD-индикатора\nSCREEN_").append(n).append("_TEXT:\n");
    for (int line = 0; line < 2; ++line) {
      text.append("    .db ");
      for (int i = 0; i < 16; ++i) {
        std::snprintf(hex, sizeof hex, "0x%02X", 0x20 + random.Next(0x60));
        if (i > 0) text.append(",");
        text.append(hex);
      }
      text.append("    ; строка ").append(std::to_string(line + 1)).append("\n");
    }
    text.append("\n");
    ++screens;
    if (text.size() > (1 << 20)) {
      file << text;
      written += text.size();
      text.clear();
    }
  }
  file << text;
  return screens;
}

// The median of a process's wall seconds over runs.
double MedianSeconds(const std::vector<std::string>& args, int runs) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) seconds.push_back(RunProcess(args).seconds);
  return lcd::bench::Median(seconds);
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-import-bench-" + std::to_string(::getpid()));
  fs::create_directory(dir);
  const std::string grep_out = (dir / "grep.out").string();  // grep -c stops early into /dev/null
  bool met = true;
  std::vector<double> sizes;
  std::vector<std::vector<std::string>> imports;
  for (const std::size_t mib : {25u, 50u, 100u}) {
    const fs::path source = dir / ("firmware-" + std::to_string(mib) + ".asm");
    const std::size_t screens = WriteFirmware(source, mib << 20);
    const double file_mib = static_cast<double>(fs::file_size(source)) / (1 << 20);
    const std::vector<std::string> import = {LCDTABLES_CLI, "import", "--label",
                                             "SCREEN_" + std::to_string(screens - 1) + "_CGRAM",
                                             source.string()};
    const std::vector<std::string> grep = {"grep", "-c", "\\.db", source.string()};
    if (const ProcessRun run = RunProcess(import); run.status != 0) {
      std::printf("lcdtables-cli import failed on %zu MiB: exit %d\n", mib, run.status);
      fs::remove_all(dir);
      return 1;
    }
    const std::string name = std::to_string(mib) + " MiB";
    lcd::bench::Pair pair;
    met &= Check("import of " + name + " (" + std::to_string(screens) +
                     " tables of user characters) against grep -c",
                 5, [&] {
                   pair = Interleaved([&] { RunProcess(import); },
                                      [&] { RunProcess(grep, "/dev/null", grep_out); }, 7);
                   return pair.Ratio();
                 });
    std::printf("import of %s: %.3f s, grep -c %.3f s\n", name.c_str(), pair.measured,
                pair.baseline);
    met &= Check(
        "import peak memory, " + name, 2 * file_mib + 32,
        [&] { return RunProcess(import, "/dev/null", "/dev/null", Memory::Measured).peak_mib; },
        "MiB");
    sizes.push_back(file_mib);
    imports.push_back(import);
  }
  // The three sizes measured one after another, again while the growth
  // misses, so that a burst of the machine's other work does not decide.
  met &= Check("import time growth, 25 to 100 MiB", 1.25, [&] {
    std::vector<double> seconds;
    for (const auto& import : imports) seconds.push_back(MedianSeconds(import, 7));
    return lcd::bench::Growth(sizes, seconds);
  });
  fs::remove_all(dir);
  // A goal missed is in the table of goals; the run goes on to the others.
  std::printf("import goals: %s\n", met ? "all met" : "NOT all met");
  return 0;
}
