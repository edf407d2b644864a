// What the tests and the benchmark of the routines on simulated
// microcontrollers share: the tools run with their output kept, and the
// moments a firmware marks in the dump of its pins.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace lcd::test {

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream data;
  data << file.rdbuf();
  return data.str();
}

struct Ran {
  int status = 127;  // 127: the tool could not be started; 128: it did not exit
  std::string out, err;
};

// Runs args in dir with standard input from /dev/null.
inline Ran Spawn(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  const std::filesystem::path out = dir / "spawn.out", err = dir / "spawn.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Ran ran;
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    ran.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128;
  }
  posix_spawn_file_actions_destroy(&actions);
  ran.out = Slurp(out);
  ran.err = Slurp(err);
  return ran;
}

// The moments of a VCD dump where bit of signal changes between 0 and 1,
// in the dump's time units; unit receives its timescale ("10ns").
inline std::vector<std::int64_t> Marks(const std::string& vcd, const std::string& signal, int bit,
                                       std::string* unit = nullptr) {
  std::vector<std::int64_t> marks;
  std::istringstream lines(vcd);
  std::string line, id;
  int width = 1;
  std::int64_t now = 0;
  char last = 'x';
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "$timescale" && unit != nullptr) words >> *unit;
    if (first == "$var") {
      std::string kind, name, code;
      int size = 0;
      words >> kind >> size >> code >> name;
      if (name == signal) {
        id = code;
        width = size;
      }
    } else if (!first.empty() && first[0] == '#') {
      now = std::stoll(first.substr(1));
    } else if (!id.empty() && !first.empty() && (first[0] == 'b' || first[0] == 'B')) {
      std::string code;
      words >> code;
      if (code != id) continue;
      const std::string bits = first.substr(1);
      const std::size_t from_right = static_cast<std::size_t>(bit);
      const char value =
          from_right < bits.size() ? bits[bits.size() - 1 - from_right] : '0';  // left-filled
      if ((value == '0' || value == '1') && (last == '0' || last == '1') && value != last) {
        marks.push_back(now);
      }
      last = value;
    } else if (!id.empty() && width == 1 && first.size() > 1 && first.substr(1) == id) {
      const char value = first[0];
      if ((value == '0' || value == '1') && (last == '0' || last == '1') && value != last) {
        marks.push_back(now);
      }
      last = value;
    }
  }
  return marks;
}

}  // namespace lcd::test
