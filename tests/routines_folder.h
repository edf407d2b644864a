// A test of the routines with a folder of its own, in which it runs tools.
#pragma once

#include <gtest/gtest.h>

#include "tests/routines_tools.h"

namespace lcd::test {

// A test with a folder of its own.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lcdtables-routines-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Runs args in the folder; a failure names what ran and what it said.
  bool Run(const std::vector<std::string>& args, Ran* ran = nullptr) {
    const Ran result = Spawn(args, dir_);
    if (ran != nullptr) *ran = result;
    if (result.status == 0) return true;
    ADD_FAILURE() << args.front() << " exited " << result.status << ":\n"
                  << result.err << result.out.substr(0, 4000);
    return false;
  }
  std::filesystem::path dir_;
};

}  // namespace lcd::test
