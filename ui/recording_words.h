// The window's words for a recording of a firmware's traffic: each mistake
// the module tells, from one table a kind a row, and its moments (the
// command line words the same in English).
#pragma once

#include <QString>

#include "module/events.h"

// A moment, to the nanosecond: "37,500 мкс" under a millisecond, else
// "12,000037 мс".
QString MomentWords(lcd::Picoseconds time);
// How long: "37,0 мкс", "1,48 мс".
QString DurationWords(lcd::Picoseconds time);
// What event says, for a module of size ("16x2") with the ROM rom.
QString MistakeWords(const lcd::Event& event, const QString& size, const QString& rom);
