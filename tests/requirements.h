// What a test needs of the machine besides the program: the tools that read
// the program's output, the files it reads, root. The set-up (build.sh)
// installs every tool and file, so a missing one fails the test; only where
// a person sets LCDTABLES_ALLOW_MISSING_TOOLS=1 on purpose is the test
// skipped instead, with the reason "missing tool X", which the run reports
// (and ./build.sh test still fails on). The one skip that is no failure is
// "needs root", for a test run by a user who may not make a device.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lcd::test {

// Whether tool is a program in one of PATH's folders.
inline bool OnPath(std::string_view tool) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  for (;;) {
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    const std::filesystem::path file =
        std::filesystem::path(folder.empty() ? "." : std::string(folder)) / tool;
    std::error_code error;
    if (::access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file, error)) {
      return true;
    }
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

// "missing tool X" for the first of tools that is not on PATH; "" if none.
inline std::string MissingTool(const std::vector<std::string>& tools) {
  for (const std::string& tool : tools) {
    if (!OnPath(tool)) return "missing tool " + tool;
  }
  return "";
}

// "missing file PATH (package)" where no file is at path; "" if there is.
inline std::string MissingFile(const std::filesystem::path& path, std::string_view package) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) return "";
  return "missing file " + path.string() + " (" + std::string(package) + ")";
}

inline bool MissingToolsAllowed() {
  const char* allowed = std::getenv("LCDTABLES_ALLOW_MISSING_TOOLS");
  return allowed != nullptr && std::string_view(allowed) == "1";
}

}  // namespace lcd::test

// Ends the test when `missing` (a text of MissingTool or MissingFile) is not
// empty: a failure, or a skip with that reason where missing tools are
// allowed.
#define LCD_REQUIRE(missing)                                                          \
  do {                                                                                \
    if (const std::string lcd_missing = (missing); !lcd_missing.empty()) {            \
      if (::lcd::test::MissingToolsAllowed()) GTEST_SKIP() << lcd_missing;            \
      FAIL() << lcd_missing                                                           \
             << ": ./build.sh installs it (LCDTABLES_ALLOW_MISSING_TOOLS=1 skips the" \
                " test instead)";                                                     \
    }                                                                                 \
  } while (false)

// Ends the test unless every tool named is on PATH.
#define LCD_REQUIRE_TOOLS(...) LCD_REQUIRE(::lcd::test::MissingTool({__VA_ARGS__}))

// Skips the test, for the reason "needs root: what", unless it runs as root.
#define LCD_NEEDS_ROOT(what)                                   \
  do {                                                         \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: " what; \
  } while (false)
