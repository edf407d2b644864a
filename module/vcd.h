// Value Change Dumps (IEEE 1364) of a module's pins, as simulators and logic
// analysers write them: the pins of the parallel bus, or SDA and SCL of an
// I2C backpack (a PCF8574 whose port drives the module).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "module/traffic.h"

namespace lcd {

// Signals are named by their reference, with their scopes ("top.lcd.rs"),
// or as a bit of a vector ("PORTD[4]"). Errors name the line, the time or
// the pin.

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
std::variant<PcfMap, Message> ParsePcfMap(std::string_view list);
// "sda=NAME,scl=NAME" into backpack.
std::optional<Message> ParseI2cSignals(std::string_view list, I2cBackpack& backpack);

Played PlayI2cVcd(std::istream& in, Module& module, const I2cBackpack& backpack,
                  const AfterOperation& after = {});

}  // namespace lcd
