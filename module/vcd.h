// Value Change Dumps (IEEE 1364) of a module's pins, as simulators and logic
// analysers write them: the pins of the parallel bus, or SDA and SCL of an
// I2C backpack (a PCF8574 whose port drives the module).
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "module/traffic.h"

namespace lcd {

// A dump read signal by signal. A signal is named by its reference, or
// with its scopes ("top.lcd.rs"), or as a bit of a vector ("PORTD[4]").
class VcdReader {
 public:
  explicit VcdReader(std::istream& in);
  ~VcdReader();
  VcdReader(const VcdReader&) = delete;
  VcdReader& operator=(const VcdReader&) = delete;

  // Reads the definitions up to $enddefinitions; the error names the line.
  std::optional<TrafficError> ReadHeader();
  // Watches the signal name gives; its levels come in that order. A message
  // when the dump has no such signal or more than one.
  std::optional<std::string> Watch(std::string_view name);
  // Reads the value changes: after each moment in which a watched signal
  // changed, moment(time, levels of the watched signals). The error names
  // the line and the time.
  Played ReadChanges(const std::function<void(Picoseconds, const std::vector<Level>&)>& moment);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The parallel bus: pins names the dump's signals.
Played PlayVcd(std::istream& in, Module& module, const PinNames& pins,
               const AfterOperation& after = {});

// An I2C backpack: the PCF8574 at address, whose port bits drive the
// module's pins (pcf[p] the port bit of pin p, -1 for none).
using PcfMap = std::array<int, kPins>;
struct I2cBackpack {
  std::string sda;
  std::string scl;
  int address = 0x27;
  PcfMap pcf{};
};
// The common map: P0 RS, P1 R/W, P2 E, P3 the backlight, P4-P7 D4-D7.
PcfMap DefaultPcfMap();
// "rs=0,rw=1,e=2,d4=4,…" (backlight=N taken and left alone); rs, e, d4-d7
// needed, each port bit at most once.
std::variant<PcfMap, std::string> ParsePcfMap(std::string_view list);
// "sda=NAME,scl=NAME" into backpack.
std::optional<std::string> ParseI2cSignals(std::string_view list, I2cBackpack& backpack);

Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after = {});

}  // namespace lcd
