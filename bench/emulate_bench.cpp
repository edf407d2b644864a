// lcdtables-cli emulate on a firmware's traffic as it comes: a VCD dump of
// the bus pins as simavr writes it, and an operation stream of a million
// operations, each against wc -l of the same file and against the floors,
// what the least reader of the same file costs; its peak memory against the
// input's size, and how its time grows with the input.
//   emulate_bench                       the figures and their goals
//   emulate_bench --dump FILE MIB       writes the dump (--stream FILE N: the stream)
//   emulate_bench --floor KIND FILE [PINS]  one floor, KIND lines, words or vcd
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "module/lines.h"
#include "module/swar.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kPowersOf10[] = {1,       10,        100,        1'000,      10'000,
                                         100'000, 1'000'000, 10'000'000, 100'000'000};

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

// --- the floors: what the least reader of the same file costs, each run as
// a process of its own (this program with --floor), so that the figures
// count the same start and the same reading.

// The file's bytes in blocks of about block bytes, each ending after a blank
// (the last at the file's end), with 16 readable bytes after it, as the
// module's block reader gives them; fn(begin, end) for each.
template <class Fn>
bool ForEachBlock(const char* path, std::size_t block, Fn&& fn) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<char> buffer(block + 2 * lcd::BlockReader::kPadding);
  std::size_t kept = 0;  // the bytes of the word cut by the block before
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data() + kept, block - kept);
    if (got < 0) {
      ::close(fd);
      return false;
    }
    const std::size_t size = kept + static_cast<std::size_t>(got);
    std::memset(buffer.data() + size, 0, lcd::BlockReader::kPadding);
    std::size_t end = size;
    if (got > 0) {
      while (end > 0 && static_cast<unsigned char>(buffer[end - 1]) > ' ') --end;
    }
    fn(buffer.data(), buffer.data() + end);
    if (got == 0) break;
    kept = size - end;
    std::memmove(buffer.data(), buffer.data() + end, kept);
  }
  ::close(fd);
  return true;
}

// Each line found with memchr, blocks of 1 MiB.
std::size_t FloorLines(const char* path) {
  std::size_t lines = 0;
  ForEachBlock(path, std::size_t{1} << 20, [&](const char* p, const char* end) {
    while (
        (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  });
  return lines;
}

// Each word found as the dump reader finds them, 64 bytes at a time.
std::size_t FloorWords(const char* path) {
  std::size_t words = 0;
  ForEachBlock(path, 128 * 1024, [&](const char* begin, const char* end) {
    lcd::swar::Words found(begin, end);
    const char* word = nullptr;
    std::size_t size = 0;
    while (found.Next(word, size)) words += size > 0;
  });
  return words;
}

// The least a reader of a dump of the bus does: each word found, each
// time's value, each value of a watched id (one or two characters) into the
// levels of the pins, and E's falls counted with the levels they latch; no
// check of the words and no module. Pins as --pins names them, by their
// reference or a vector's bit.
std::size_t FloorVcd(const char* path, const std::string& pin_list) {
  struct Watched {
    std::string reference;
    int from_right = 0;
    std::uint32_t mask = 0;
  };
  std::vector<Watched> watched;
  std::uint32_t e_mask = 0;
  for (std::size_t at = 0; at < pin_list.size();) {
    std::size_t comma = pin_list.find(',', at);
    if (comma == std::string::npos) comma = pin_list.size();
    const std::string item = pin_list.substr(at, comma - at);
    const std::size_t equals = item.find('=');
    Watched w{item.substr(equals + 1), 0, 1u << watched.size()};
    if (const std::size_t open = w.reference.find('['); open != std::string::npos) {
      w.from_right = std::stoi(w.reference.substr(open + 1));
      w.reference.resize(open);
    }
    if (item.substr(0, equals) == "e") e_mask = w.mask;
    watched.push_back(w);
    at = comma + 1;
  }
  // A slot for each watched id: the masks of its bits; ids of one or two
  // characters by a table.
  struct Bit {
    std::uint32_t mask;
    int from_right;
  };
  std::vector<std::vector<Bit>> slots(1);
  std::vector<std::uint8_t> ids(1 << 16);
  const auto key = [](const char* id, std::size_t size) {
    return static_cast<unsigned char>(id[0]) |
           (size > 1 ? static_cast<unsigned>(static_cast<unsigned char>(id[1])) << 8 : 0);
  };
  bool header = true;
  std::vector<std::string> command;
  std::uint32_t high = 0, seen = 0;
  std::uint64_t time = 0;
  std::size_t falls = 0, latched = 0;
  ForEachBlock(path, 128 * 1024, [&](const char* begin, const char* end) {
    lcd::swar::Words words(begin, end);
    const char* word = nullptr;
    std::size_t size = 0;
    while (words.Next(word, size)) {
      if (header) {  // $var KIND WIDTH ID REFERENCE $end … $enddefinitions $end
        command.emplace_back(word, size);
        if (command.back() != "$end") continue;
        if (command.size() >= 6 && command[0] == "$var") {
          for (const Watched& w : watched) {
            if (w.reference != command[4]) continue;
            std::uint8_t& slot = ids[key(command[3].data(), command[3].size())];
            if (slot == 0) {
              slot = static_cast<std::uint8_t>(slots.size());
              slots.emplace_back();
            }
            slots[slot].push_back({w.mask, w.from_right});
          }
        }
        header = command[0] != "$enddefinitions";
        command.clear();
        continue;
      }
      const char c = word[0];
      if (c == '#') {
        if (high != seen) {
          if (seen & ~high & e_mask) {
            ++falls;
            latched += seen;
          }
          seen = high;
        }
        std::uint64_t next = 0;
        for (std::size_t at = 1; at < size; at += 8) {
          const int n = static_cast<int>(std::min<std::size_t>(size - at, 8));
          next = next * kPowersOf10[n] + lcd::swar::DigitsValue(lcd::swar::Load(word + at), n);
        }
        time = next;
      } else if (c == 'b') {
        const char* id = nullptr;
        std::size_t id_size = 0;
        if (!words.Next(id, id_size) || id_size > 2) continue;
        for (const Bit& bit : slots[ids[key(id, id_size)]]) {
          const auto from_right = static_cast<std::size_t>(bit.from_right);
          const bool one = from_right + 1 < size && word[size - 1 - from_right] == '1';
          high = (high & ~bit.mask) | (one ? bit.mask : 0);
        }
      } else if (size <= 3) {
        for (const Bit& bit : slots[ids[key(word + 1, size - 1)]]) {
          high = (high & ~bit.mask) | (c == '1' && bit.from_right == 0 ? bit.mask : 0);
        }
      }
    }
  });
  return falls + (latched & 1) + (time & 1);
}

int Floor(const std::string& kind, const char* path, const std::string& pins) {
  std::size_t found = 0;
  if (kind == "lines") found = FloorLines(path);
  if (kind == "words") found = FloorWords(path);
  if (kind == "vcd") found = FloorVcd(path, pins);
  std::printf("%zu\n", found);
  return found > 0 ? 0 : 1;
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
      },
      [&] {
        lcd::bench::RunProcess({"wc", "-l", path.string()});
      },
      runs);
  const lcd::bench::ProcessRun measured =
      lcd::bench::RunProcess(emulate, "/dev/null", "/dev/null", lcd::bench::Memory::Measured);
  figures.ok = figures.ok && measured.status == 0;
  figures.peak_mib = measured.peak_mib;
  return figures;
}

// The medians of each command's wall time, the commands run in turn.
std::vector<double> Medians(const std::vector<std::vector<std::string>>& commands, int runs) {
  std::vector<std::vector<double>> seconds(commands.size());
  for (int run = -1; run < runs; ++run) {  // a warm-up first
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const double taken = lcd::bench::RunProcess(commands[c]).seconds;
      if (run >= 0) seconds[c].push_back(taken);
    }
  }
  std::vector<double> medians;
  for (const auto& each : seconds) medians.push_back(lcd::bench::Median(each));
  return medians;
}

// emulate of a file, wc -l of it and the floors, each the median of its runs.
struct Floors {
  double emulate = 0;
  double wc = 0;
  double start = 0;   // emulate of a stream of one line: the program's start
  double lines = 0;   // the file read in blocks, each line found by memchr
  double words = 0;   // each word of it found (dumps)
  double reader = 0;  // the least reader of it: each word found and read
};

Floors MeasureFloors(const fs::path& path, const fs::path& one_line, bool dump, int runs) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string file = path.string();
  std::vector<std::vector<std::string>> commands = {
      Emulate(path, dump),
      {"wc", "-l", file},
      {LCDTABLES_CLI, "emulate", one_line.string(), "--text"},
      {self, "--floor", "lines", file}};
  if (dump) {
    commands.push_back({self, "--floor", "words", file});
    commands.push_back({self, "--floor", "vcd", file, kPins});
  }
  const std::vector<double> m = Medians(commands, runs);
  Floors floors{m[0], m[1], m[2], m[3]};
  if (dump) {
    floors.words = m[4];
    floors.reader = m[5];
  }
  return floors;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 3 && args[0] == "--floor") {
    return Floor(args[1], args[2].c_str(), args.size() > 3 ? args[3] : std::string());
  }
  if (args.size() == 3 && args[0] == "--dump") {
    WriteDump(args[1], static_cast<std::size_t>(std::stod(args[2]) * (1 << 20)));
    return 0;
  }
  if (args.size() == 3 && args[0] == "--stream") {
    WriteStream(args[1], static_cast<std::size_t>(std::stod(args[2])));
    return 0;
  }
  const fs::path dir =
      fs::temp_directory_path() / ("lcdtables-emulate-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  bool ok = true;
  const fs::path one_line = dir / "one-line.txt";
  std::ofstream(one_line) << "cmd 0x38\n";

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
  // wc -l counts line breaks many bytes at a time and looks at no line: on
  // a dump's lines of eight bytes, finding each line with memchr already
  // costs several times as much, and the least reader of the dump (each
  // time and each watched value read, nothing checked, no module) more
  // still, so no reader of a dump meets 5 x wc -l. emulate is measured
  // against that reader, at most twice its time, and in seconds.
  Floors dump_floors;
  lcd::bench::Check("emulate of a 100 MB VCD dump / the least reader of it", 2, [&] {
    dump_floors = MeasureFloors(dumps.back(), one_line, true, 9);
    const Floors& f = dump_floors;
    std::printf(
        "emulate of a 100 MB dump against its floors: emulate %.3f s (%.1f x wc -l), wc -l "
        "%.3f s; the program's start %.3f s, lines by memchr %.3f s (%.1f x wc -l), words "
        "%.3f s, the least reader %.3f s (%.1f x wc -l)\n",
        f.emulate, f.emulate / f.wc, f.wc, f.start, f.lines, f.lines / f.wc, f.words, f.reader,
        f.reader / f.wc);
    return f.emulate / f.reader;
  });
  lcd::bench::Report("emulate of a 100 MB VCD dump", dump_floors.emulate, 0.5, "s");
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
  {
    const Floors f = MeasureFloors(streams.back(), one_line, false, 11);
    std::printf(
        "emulate of a stream of 1,000,000 operations against its floors: emulate %.3f s (%.1f x "
        "wc -l), wc -l %.3f s; the program's start %.3f s, lines by memchr %.3f s (%.1f x wc "
        "-l)\n",
        f.emulate, f.emulate / f.wc, f.wc, f.start, f.lines, f.lines / f.wc);
  }
  lcd::bench::Report("peak memory of emulate on a stream of 1,000,000 operations", million.peak_mib,
                     2 * Mib(streams.back()) + 32, "MiB");
  fs::remove_all(dir);
  if (!ok) std::printf("emulate failed on the traffic\n");
  return ok ? 0 : 1;
}
