#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/fd_input.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Standard input through a buffer that reports read errors, which
  // std::cin takes for the end of the input.
  lcd::cli::FdStreamBuf input(0);
  std::istream in(&input);
  return lcd::cli::Run(args, in, std::cout, std::cerr);
}
