// emulate: a firmware's traffic (an operation stream, a dump of the bus
// pins or of an I2C backpack) played into the module's model, drawn as the
// module shows it, and the firmware's mistakes told.
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/command.h"
#include "cli/fd_input.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "cli/png.h"
#include "module/recording.h"

namespace lcd::cli {
namespace {

const OptionRow kOptions[] = {
    {"--size", "CxR",
     "the module: 8x1, 8x2, 16x1, 16x2 (the default), 16x4, 20x2, 20x4, 24x2, 40x2 or 40x4 "
     "(two controllers, E1 and E2)"},
    {"--line-addresses", "A,B…",
     "where each row (16x1: each half) begins in display memory, 0x00-0x27 or 0x40-0x67, "
     "instead of the size's map"},
    {"--fosc", "HZ",
     "the controller's oscillator, 270000 (the default) or 270k: the times it takes"},
    {"--pins", "LIST",
     "FILE is a VCD dump of the bus: rs=SIGNAL,rw=…,e=…,d4=…,d5=…,d6=…,d7=… (or d0-d7; e2 for "
     "a 40x4), a signal by its name, its scopes (top.lcd.rs) or a bit (PORTD[4])"},
    {"--i2c", "LIST", "FILE is a VCD dump of an I2C backpack: sda=SIGNAL,scl=SIGNAL"},
    {"--i2c-address", "A", "the backpack's PCF8574 address, 0x27 (the default)"},
    {"--pcf-map", "LIST",
     "the PCF8574's port bits: rs=0,rw=1,e=2,backlight=3,d4=4,d5=5,d6=6,d7=7 (the default)"},
    {"--at", "TIME", "the module at that moment (25ms, 1.5s, 40us) instead of after the traffic"},
    {"--frames", "DIR",
     "a numbered picture into the folder DIR after each change of what is shown (the "
     "cursor's blinking is none)"},
    {"--max-frames", "N", "at most N pictures into DIR (1000 by default)"},
    {"--scheme", "S", "green (yellow-green, the default) or blue"},
    {"-o", "FILE", "the PNG picture into FILE; - for standard output"},
    {"--text", "", "the module as text art on standard output instead (and .txt frames)"},
};

std::optional<int> Number(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string TimeText(Picoseconds ps) {
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%06lld ms", static_cast<long long>(ps / kMillisecond),
                static_cast<long long>(ps % kMillisecond / kNanosecond));
  return text;
}

// Hz: "270000", "270k", "270kHz".
int Oscillator(std::string text) {
  int factor = 1;
  if (text.ends_with("Hz")) text.resize(text.size() - 2);
  if (text.ends_with('k')) {
    factor = 1000;
    text.pop_back();
  }
  const auto value = Number(text);
  if (!value || *value < 1 || static_cast<long long>(*value) * factor < 10'000 ||
      static_cast<long long>(*value) * factor > 10'000'000) {
    throw Failure{"emulate --fosc: '" + text + "' is no frequency (10k to 10000k, in Hz or k)"};
  }
  return *value * factor;
}

// The numbered pictures of --frames: one after each change of what is shown.
class Frames {
 public:
  // From what module shows before the traffic.
  Frames(const Module& module, const std::string& dir, int max, bool art, ColourScheme scheme,
         OutputFiles& files)
      : dir_(dir),
        max_(max),
        art_(art),
        scheme_(scheme),
        files_(files),
        block_(module.Cells(true)),
        character_(module.Cells(false)) {
    digits_ = std::max<int>(4, static_cast<int>(std::to_string(max).size()));
  }
  void After(const Module& module, Picoseconds time) {
    if (module.Version() == version_) return;
    version_ = module.Version();
    CellPicture block = module.Cells(true);
    CellPicture character = module.Cells(false);
    if (block == block_ && character == character_) return;  // the same, blinking or not
    block_ = std::move(block);
    character_ = std::move(character);
    if (written_ >= max_) {
      ++left_out_;
      return;
    }
    std::string number = std::to_string(++written_);
    number.insert(
        0, static_cast<std::size_t>(std::max(0, digits_ - static_cast<int>(number.size()))), '0');
    const std::string path =
        (std::filesystem::path(dir_) / (number + (art_ ? ".txt" : ".png"))).string();
    files_.Writes(path, art_ ? module.Art(time) : EncodePng(module.Render(time, scheme_)));
  }
  int LeftOut() const { return left_out_; }

 private:
  std::string dir_;
  int max_;
  bool art_;
  ColourScheme scheme_;
  OutputFiles& files_;
  int digits_ = 4;
  int written_ = 0;
  int left_out_ = 0;
  std::uint64_t version_ = ~std::uint64_t{0};
  CellPicture block_, character_;
};

void RunEmulate(Session& session, const Invocation& call) {
  if (call.operands.size() != 1) throw Failure{"emulate: one FILE expected (- for standard input)"};
  const std::string& input = call.operands[0];
  DisplaySize size;
  if (const std::string* name = call.Option("--size")) {
    const auto parsed = ParseDisplaySize(*name);
    if (!parsed) throw Failure{"emulate: unknown size '" + *name + "'"};
    size = *parsed;
  }
  std::vector<int> addresses;
  if (const std::string* list = call.Option("--line-addresses")) {
    std::string_view rest = *list;
    while (!rest.empty() || addresses.empty()) {
      const std::size_t comma = rest.find(',');
      const auto value = Number(rest.substr(0, comma));
      if (!value)
        throw Failure{"emulate --line-addresses: '" + *list + "' is no list of addresses"};
      addresses.push_back(*value);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  auto geometry = GeometryOf(size, addresses);
  if (auto* message = std::get_if<Message>(&geometry)) {
    throw Failure{"emulate --line-addresses: " + Words(*message)};
  }
  ModuleOptions options;
  if (const std::string* fosc = call.Option("--fosc")) options.oscillatorHz = Oscillator(*fosc);
  ColourScheme scheme = ColourScheme::Green;
  if (const std::string* name = call.Option("--scheme")) {
    const auto parsed = ParseColourScheme(*name);
    if (!parsed) throw Failure{"emulate: unknown scheme '" + *name + "' (green or blue)"};
    scheme = *parsed;
  }
  const bool art = call.Has("--text");
  const std::string* output = call.Option("-o");
  const std::string* frames_dir = call.Option("--frames");
  if (output == nullptr && !art && frames_dir == nullptr) {
    throw Failure{"emulate: -o FILE.png, --text or --frames DIR expected"};
  }
  std::optional<Picoseconds> at;
  if (const std::string* text = call.Option("--at")) {
    at = ParseDuration(*text);
    if (!at) throw Failure{"emulate --at: '" + *text + "' is no time (25ms, 1.5s, 40us)"};
  }
  int max_frames = 1000;
  if (const std::string* n = call.Option("--max-frames")) {
    max_frames = ParseNumber(*n, 1, 1'000'000, "emulate --max-frames");
  }
  if (frames_dir != nullptr && !std::filesystem::is_directory(*frames_dir)) {
    throw Failure{"emulate --frames: '" + *frames_dir + "' is no folder"};
  }
  TrafficSource source;
  const bool bus = call.Has("--pins");
  const bool i2c = call.Has("--i2c");
  if (bus && i2c) throw Failure{"emulate: --pins or --i2c, not both"};
  if (bus) {
    auto parsed = ParsePinNames(*call.Option("--pins"));
    if (auto* message = std::get_if<Message>(&parsed)) {
      throw Failure{"emulate --pins: " + Words(*message)};
    }
    source.kind = TrafficSource::Kind::Bus;
    source.pins = std::get<PinNames>(parsed);
    if (!source.pins[static_cast<std::size_t>(Pin::E2)].empty() &&
        std::get<ModuleGeometry>(geometry).Controllers() < 2) {
      throw Failure{"emulate --pins: e2 is a 40x4's second controller"};
    }
  }
  I2cBackpack& backpack = source.backpack;
  backpack.pcf = DefaultPcfMap();
  if (i2c) {
    source.kind = TrafficSource::Kind::I2c;
    if (auto message = ParseI2cSignals(*call.Option("--i2c"), backpack)) {
      throw Failure{"emulate --i2c: " + Words(*message)};
    }
    if (const std::string* address = call.Option("--i2c-address")) {
      const auto value = Number(*address);
      if (!value || *value < 0 || *value > 0x7F) {
        throw Failure{"emulate --i2c-address: '" + *address + "' is no I2C address (0x00-0x7F)"};
      }
      backpack.address = *value;
    }
    if (const std::string* map = call.Option("--pcf-map")) {
      auto parsed = ParsePcfMap(*map);
      if (auto* message = std::get_if<Message>(&parsed)) {
        throw Failure{"emulate --pcf-map: " + Words(*message)};
      }
      backpack.pcf = std::get<PcfMap>(parsed);
    }
  } else if (call.Has("--i2c-address") || call.Has("--pcf-map")) {
    throw Failure{"emulate: --i2c-address and --pcf-map go with --i2c"};
  }

  Project settings;
  static_cast<ProjectSettings&>(settings) = call.global.settings;
  const Workspace workspace(settings);
  const RomProfile& rom = workspace.Reading().Profile();
  Module module(std::get<ModuleGeometry>(std::move(geometry)), rom.Glyphs(), options);

  OutputFiles files;
  if (input != "-") files.Reads(input);
  std::optional<Frames> frames;
  if (frames_dir != nullptr) frames.emplace(module, *frames_dir, max_frames, art, scheme, files);
  AfterOperation after;
  if (frames) {
    after = [&](Picoseconds time) {
      if (!at || time <= *at) frames->After(module, time);
    };
  }

  int fd = 0;
  if (input != "-") {
    fd = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Failure{"emulate: cannot read '" + input + "': " + std::strerror(errno)};
  }
  FdStreamBuf buffer(fd);
  std::istream file(&buffer);
  std::istream& in = input == "-" ? session.Input() : file;
  Played played;
  try {
    played = PlayTraffic(in, module, source, workspace.Text(), at, after);
  } catch (const std::system_error& error) {
    if (fd > 0) ::close(fd);
    throw Failure{"emulate: cannot read '" + input + "': " + error.code().message()};
  }
  if (fd > 0) ::close(fd);
  const std::string where = input == "-" ? "standard input" : input;
  if (played.error) throw Failure{"emulate: " + where + ": " + Words(played.error->message)};

  const Picoseconds shown = at ? *at : played.end;
  if (output != nullptr) {
    std::string picture = art ? module.Art(shown) : EncodePng(module.Render(shown, scheme));
    if (picture.empty()) throw Failure{"emulate: the picture could not be made"};
    if (*output == "-") {
      session.WriteBytes(picture);
    } else {
      files.Writes(*output, std::move(picture));
    }
  } else if (art) {
    session.WriteBytes(module.Art(shown));
  }
  files.Commit();
  if (frames && frames->LeftOut() > 0) {
    session.Warn("emulate --frames: " + std::to_string(frames->LeftOut()) + " more changes after " +
                 std::to_string(max_frames) + " pictures left out");
  }
  const bool two = module.Controllers() > 1;
  for (const Event& event : module.Log().Events()) {
    std::string when = TimeText(event.time);
    if (two) when += event.controller == 0 ? " E1" : " E2";
    session.Flag(when, Words(EventMessage(event, module.Geometry().size, rom.Name())));
  }
  if (module.Log().Dropped() > 0) {
    session.Flag("emulate", std::to_string(module.Log().Dropped()) + " more mistakes not listed");
  }
}

}  // namespace

const Command& EmulateCommand() {
  static const Command command{
      "emulate", "FILE|-",
      "a firmware's traffic played into the module and drawn as the module shows it after\n"
      "the traffic: an operation stream (cmd 0x80, data \"text\", wait 2ms, E2 …; the\n"
      "default), a VCD dump of the bus pins (--pins) or of an I2C backpack (--i2c); the\n"
      "firmware's mistakes are told, each with its time and byte\n",
      kOptions, RunEmulate};
  return command;
}

}  // namespace lcd::cli
