// lcdtables-cli emulate on a firmware's traffic as it comes: a VCD dump of
// the bus pins as simavr writes it, and an operation stream of a million
// operations, each against wc -l of the same file; its peak memory against
// the input's size, and how its time grows with the input.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goals.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPins = "rs=rs,rw=rw,e=e,d4=PORTD[4],d5=PORTD[5],d6=PORTD[6],d7=PORTD[7]";

// A dump of a firmware that shows a reading on a 16x2 again and again, over
// a 4-bit bus with delays: RS, E and R/W one wire each, PORTD the data, 10
// ns a unit; the cursor shown and moved now and then.
void WriteDump(const fs::path& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string text =
      "$date today $end\n$version simavr $end\n$timescale 10ns $end\n$scope module logic $end\n"
      "$var wire 1 ! rs $end\n$var wire 1 \" e $end\n$var wire 1 # rw $end\n"
      "$var wire 8 $ PORTD $end\n$upscope $end\n$enddefinitions $end\n$dumpvars\n0!\n0\"\n0#\n"
      "b00000000 $\n$end\n";
  long t = 2'000'000;
  int rs = 0, port = 0;
  const auto nibble = [&](int r, int n, long after) {
    text += '#';
    text += std::to_string(t);
    text += '\n';
    if (r != rs) text += r ? "1!\n" : "0!\n";
    rs = r;
    if ((n << 4) != port) {
      port = n << 4;
      text += 'b';
      for (int bit = 7; bit >= 0; --bit) text += (port >> bit) & 1 ? '1' : '0';
      text += " $\n";
    }
    text += "1\"\n#";
    text += std::to_string(t + 6);
    text += "\n0\"\n";
    t += after;
  };
  const auto byte = [&](int r, int b, long after = 5000) {
    nibble(r, b >> 4, 100);
    nibble(r, b & 15, after);
  };
  nibble(0, 3, 500'000);
  nibble(0, 3, 20'000);
  nibble(0, 3, 20'000);
  nibble(0, 2, 20'000);
  for (const int code : {0x28, 0x0C, 0x06}) byte(0, code);
  byte(0, 0x01, 200'000);
  std::size_t written = 0;
  for (int screen = 0; written + text.size() < bytes; ++screen) {
    char line[2][32];
    std::snprintf(line[0], sizeof line[0], "Temp %2d.%d C     ", screen % 40, screen % 10);
    std::snprintf(line[1], sizeof line[1], "Humidity %2d %%   ", screen % 100);
    for (int row = 0; row < 2; ++row) {
      byte(0, row == 0 ? 0x80 : 0xC0);
      for (int i = 0; i < 16; ++i) byte(1, static_cast<unsigned char>(line[row][i]));
    }
    if (screen % 10 == 0) {
      byte(0, 0x0E);
      byte(0, 0x80 | 5);
      byte(0, 0x14);
      byte(0, 0x0C);
    }
    if (text.size() > (1 << 20)) {
      out << text;
      written += text.size();
      text.clear();
    }
  }
  out << text;
}

// The same firmware's traffic logged as an operation stream: each
// operation a line, the waits between them lines of their own.
void WriteStream(const fs::path& path, std::size_t operations) {
  std::ofstream out(path, std::ios::binary);
  std::string text =
      "# a firmware's log\ncmd 0x28\nwait 40us\ncmd 0x0C\nwait 40us\ncmd 0x01\n"
      "wait 2ms\n";
  std::size_t lines = 3;
  for (int screen = 0; lines < operations; ++screen) {
    char line[32];
    std::snprintf(line, sizeof line, "Темп %2d.%d C %3d%%", screen % 40, screen % 10, screen % 100);
    text += screen % 2 ? "cmd 0xC0\nwait 40us\n" : "cmd 0x80\nwait 40us\n";
    lines += 2;
    std::string_view rest = line;
    while (!rest.empty() && lines < operations) {
      // One character a line, in the ROM's codes, as the firmware sent it.
      const std::size_t size = (static_cast<unsigned char>(rest[0]) & 0xE0) == 0xC0 ? 2 : 1;
      text += "data \"";
      text += rest.substr(0, size);
      text += "\"\nwait 40us\n";
      rest.remove_prefix(size);
      lines += 2;
    }
    if (screen % 10 == 0) {
      text += "cmd 0x14\nwait 40us\n";
      lines += 2;
    }
    if (text.size() > (1 << 20)) {
      out << text;
      text.clear();
    }
  }
  out << text;
}

double Mib(const fs::path& path) {
  return static_cast<double>(fs::file_size(path)) / (1 << 20);
}

std::vector<std::string> Emulate(const fs::path& path, bool dump) {
  std::vector<std::string> args = {LCDTABLES_CLI, "emulate", path.string(), "--text"};
  if (dump) args.insert(args.end(), {"--pins", kPins});
  return args;
}

// emulate against wc -l of the same file, and emulate's peak memory.
struct Figures {
  lcd::bench::Pair pair;
  double peak_mib = 0;
  bool ok = true;
};

Figures Measure(const fs::path& path, bool dump, int runs) {
  Figures figures;
  const std::vector<std::string> emulate = Emulate(path, dump);
  figures.pair = lcd::bench::Interleaved(
      [&] {
        const lcd::bench::ProcessRun run = lcd::bench::RunProcess(emulate);
        figures.ok = figures.ok && run.status == 0;
        figures.peak_mib = std::max(figures.peak_mib, run.peak_mib);
      },
      [&] {
        lcd::bench::RunProcess({"wc", "-l", path.string()});
      },
      runs);
  return figures;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-emulate-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  bool ok = true;

  // A dump of 100 MB, and of a quarter and half of it for the growth.
  const std::vector<double> dump_mib = {25, 50, 100};
  std::vector<fs::path> dumps;
  std::vector<double> dump_sizes;
  for (const double mib : dump_mib) {
    dumps.push_back(dir / ("traffic-" + std::to_string(static_cast<int>(mib)) + ".vcd"));
    WriteDump(dumps.back(), static_cast<std::size_t>(mib * (1 << 20)));
    dump_sizes.push_back(Mib(dumps.back()));
  }
  Figures big;
  lcd::bench::Check("growth of emulate's time over dumps of 25, 50, 100 MB", 1.3, [&] {
    std::vector<double> seconds;
    for (std::size_t i = 0; i < dumps.size(); ++i) {
      const Figures figures = Measure(dumps[i], true, 5);
      ok = ok && figures.ok;
      std::printf("emulate of a %.0f MB dump: %.3f s, wc -l %.3f s, peak %.1f MiB\n", dump_sizes[i],
                  figures.pair.measured, figures.pair.baseline, figures.peak_mib);
      seconds.push_back(figures.pair.measured);
      big = figures;
    }
    return lcd::bench::Growth(dump_sizes, seconds);
  });
  lcd::bench::Check("emulate of a 100 MB VCD dump / wc -l of it", 5,
                    [&] { return Measure(dumps.back(), true, 7).pair.Ratio(); });
  lcd::bench::Report("peak memory of emulate on a 100 MB dump (2 x input + 32 MiB)", big.peak_mib,
                     2 * dump_sizes.back() + 32, "MiB");
  for (const fs::path& path : dumps) fs::remove(path);

  // A stream of a million operations, and a quarter and half of it.
  const std::vector<double> operations = {250'000, 500'000, 1'000'000};
  std::vector<fs::path> streams;
  for (const double count : operations) {
    streams.push_back(dir / ("log-" + std::to_string(static_cast<int>(count)) + ".txt"));
    WriteStream(streams.back(), static_cast<std::size_t>(count));
  }
  Figures million;
  lcd::bench::Check("growth of emulate's time over streams of 250k, 500k, 1M operations", 1.3, [&] {
    std::vector<double> seconds;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const Figures figures = Measure(streams[i], false, 9);
      ok = ok && figures.ok;
      std::printf(
          "emulate of a stream of %.0f operations (%.1f MiB): %.3f s, wc -l %.3f s, "
          "peak %.1f MiB\n",
          operations[i], Mib(streams[i]), figures.pair.measured, figures.pair.baseline,
          figures.peak_mib);
      seconds.push_back(figures.pair.measured);
      million = figures;
    }
    return lcd::bench::Growth(operations, seconds);
  });
  lcd::bench::Check("emulate of a stream of 1,000,000 operations / wc -l of it", 5,
                    [&] { return Measure(streams.back(), false, 9).pair.Ratio(); });
  lcd::bench::Report("peak memory of emulate on a stream of 1,000,000 operations", million.peak_mib,
                     2 * Mib(streams.back()) + 32, "MiB");
  fs::remove_all(dir);
  if (!ok) std::printf("emulate failed on the traffic\n");
  return ok ? 0 : 1;
}
