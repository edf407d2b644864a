// The routines in gpasm's assembler for the mid-range PIC16.
#include "project/routine_writers.h"

namespace lcd::routines {

void WritePic(const Plan&, Out&) {}

}  // namespace lcd::routines
