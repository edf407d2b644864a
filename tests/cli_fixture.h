// Running lcdtables-cli as a makefile runs it, and the real tools that read
// its output: what the CLI tests share.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/requirements.h"

extern char** environ;

namespace lcd::cli {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream data;
  data << file.rdbuf();
  return data.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lcdtables-cli-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the tool with args, stdin_data on standard input and its output
  // going to out_path (a file in the test's folder unless given).
  Result Run(const std::vector<std::string>& args, const std::string& stdin_data = "",
             const std::string& out_path = "") {
    const std::filesystem::path in = dir_ / "stdin", err = dir_ / "stderr",
                                out = out_path.empty() ? dir_ / "stdout"
                                                       : std::filesystem::path(out_path);
    std::ofstream(in, std::ios::binary) << stdin_data;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (close_stdin_) {
      posix_spawn_file_actions_addclose(&actions, 0);
    } else {
      const std::filesystem::path from = stdin_path_.empty() ? in : stdin_path_;
      posix_spawn_file_actions_addopen(&actions, 0, from.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv{const_cast<char*>(LCDTABLES_CLI)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result result;
    if (posix_spawn(&pid, LCDTABLES_CLI, &actions, nullptr, argv.data(), environ) == 0) {
      int wait_status = 0;
      waitpid(pid, &wait_status, 0);
      result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (out_path.empty()) result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
  }

  std::filesystem::path dir_;
  std::filesystem::path stdin_path_;  // standard input from this file instead
  bool close_stdin_ = false;
};

// Assembles a listing with nasm and gives the bytes it makes.
inline std::string Assemble(const std::filesystem::path& dir, const std::string& listing) {
  std::ofstream(dir / "table.asm", std::ios::binary) << listing;
  const std::string command = "nasm -f bin -o '" + (dir / "table.bin").string() + "' '" +
                              (dir / "table.asm").string() + "' 2>&1";
  if (std::system(command.c_str()) != 0) return "(nasm failed)";
  return Slurp(dir / "table.bin");
}

// The bytes of Intel HEX records, in address order of the records.
inline std::string HexBytes(const std::string& hex) {
  std::string bytes;
  std::istringstream lines(hex);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00") continue;
    const std::size_t count = std::stoul(line.substr(1, 2), nullptr, 16);
    for (std::size_t i = 0; i < count; ++i) {
      bytes += static_cast<char>(std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16));
    }
  }
  return bytes;
}

// The tools that BytesOf runs for a format ("avr-as" for gas through avr-as).
inline std::vector<std::string> ToolsOf(const std::string& format) {
  if (format == "nasm" || format == "db") return {"nasm"};
  if (format == "avr") return {"avra"};
  if (format == "gas") return {"as", "objcopy"};
  if (format == "avr-as") return {"avr-as", "avr-objcopy"};
  if (format == "pic") return {"gpasm"};
  return {"gcc", "clang"};
}

// Assembles or compiles a table with the real tool of its format and gives
// the bytes it holds; "(failed)" when the tool rejects it. The test requires
// ToolsOf(format) first.
inline std::string BytesOf(const std::filesystem::path& dir, const std::string& format,
                           const std::string& table, const std::string& label) {
  const auto path = [&](const char* name) {
    return std::string("'").append((dir / name).string()).append("'");
  };
  const auto run = [](const std::string& command) { return std::system(command.c_str()) == 0; };
  const std::string quiet = " >/dev/null 2>&1";
  if (format == "nasm" || format == "db") return Assemble(dir, table);
  if (format == "avr") {
    std::ofstream(dir / "t.asm", std::ios::binary) << table;
    if (!run("cd '" + dir.string() + "' && avra t.asm" + quiet)) return "(failed)";
    return HexBytes(Slurp(dir / "t.hex"));
  }
  if (format == "gas" || format == "avr-as") {
    std::ofstream(dir / "t.s", std::ios::binary) << table;
    const std::string prefix = format == "avr-as" ? "avr-" : "";
    if (!run(prefix + "as -o " + path("t.o") + " " + path("t.s") + quiet) ||
        !run(prefix + "objcopy -O binary -j .text " + path("t.o") + " " + path("t.bin") + quiet)) {
      return "(failed)";
    }
    return Slurp(dir / "t.bin");
  }
  if (format == "pic") {
    std::ofstream(dir / "t.asm", std::ios::binary) << table << "    END\n";
    if (!run("cd '" + dir.string() + "' && gpasm -p 16f84a t.asm" + quiet)) return "(failed)";
    // Each byte is a RETLW instruction, 0x34 above it, the words low byte first.
    const std::string words = HexBytes(Slurp(dir / "t.hex"));
    std::string bytes;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
      if (words[i + 1] != '\x34') return "(not RETLW)";
      bytes += words[i];
    }
    return bytes;
  }
  // C and Arduino: a program that writes the table's bytes.
  std::string program = "#include <stdint.h>\n#include <stdio.h>\n#define PROGMEM\n";
  if (format == "arduino") {
    program += "typedef unsigned char byte;\n";
    for (unsigned value = 0; value < 32; ++value) {
      std::string bits;
      for (int bit = 4; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
      program.append("#define B").append(bits).append(" ").append(std::to_string(value));
      program.append("\n");
    }
  }
  program += table + "int main(void) { fwrite(" + label + ", 1, sizeof " + label +
             ", stdout); return 0; }\n";
  std::ofstream(dir / "t.c", std::ios::binary) << program;
  // As strict compilers of C99 take it: GCC and Clang, every warning an error.
  const std::string strict = " -std=c99 -Wall -Wextra -pedantic-errors -Werror ";
  if (!run("clang" + strict + "-fsyntax-only " + path("t.c") + quiet)) {
    return "(clang failed)";
  }
  if (!run("gcc" + strict + "-o " + path("t") + " " + path("t.c") + quiet) ||
      !run(path("t") + " > " + path("t.bin"))) {
    return "(failed)";
  }
  return Slurp(dir / "t.bin");
}

}  // namespace lcd::cli
