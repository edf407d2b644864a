// The routines in AVR assembler, for avra and for GNU as.
#include "project/routine_writers.h"

namespace lcd::routines {

void WriteAvr(const Plan&, Out&) {}

}  // namespace lcd::routines
