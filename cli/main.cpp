#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/fd_input.h"

int main(int argc, char** argv) {
  try {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Standard input through a buffer that reports read errors, which
    // std::cin takes for the end of the input.
    lcd::cli::FdStreamBuf input(0);
    std::istream in(&input);
    return lcd::cli::Run(args, in, std::cout, std::cerr);
  } catch (...) {  // Run catches what the commands throw; this, what comes before it
    std::fputs("lcdtables-cli: not enough memory\n", stderr);
    return lcd::cli::kExitUsage;
  }
}
