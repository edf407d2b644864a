// The files one command writes: all of them or none, never over a file the
// command reads or over one another, through symbolic links to their
// targets, devices and FIFOs written as they are, and a descriptor the
// program has (/dev/stdout, /dev/fd/N, /proc/self/fd/N) written where it
// stands.
#pragma once

#include <string>
#include <vector>

namespace lcd::cli {

// A name as GNU make reads it back from a dependency file, as a target or
// as a prerequisite; empty when make cannot read the name at all (a ";", a
// tab, a line break, a final backslash, an archive member's "(…)").
std::string MakeName(const std::string& name, bool target);

class OutputFiles {
 public:
  // A file the command reads ("-" for standard input, when that is a
  // regular file): no output may be it.
  void Reads(const std::string& path);
  // A file to write data into.
  void Writes(const std::string& path, std::string data);

  // Checks every output against the inputs and the others (the files
  // themselves, however they are spelt: "./x", a hard or symbolic link, a
  // descriptor open on one), then writes them: each regular file into a
  // temporary file beside its target first; a device, FIFO or other special
  // file directly, and a descriptor where it stands (appending when it was
  // opened to append), after all of those are complete; and only when
  // everything was written, the temporary files are renamed over their
  // targets, which keep their mode. Throws a message and leaves every file
  // as it was on any failure.
  void Commit();

 private:
  struct Output {
    std::string path;    // as given
    std::string target;  // the file it names, its symbolic links followed
    std::string data;
    std::string temporary;  // where a regular file is written first
    bool special = false;
    int descriptor = -1;  // the program's own descriptor that path names
  };
  std::vector<std::string> inputs_;
  std::vector<Output> outputs_;
};

}  // namespace lcd::cli
