// The floor of reading a project: a process that only parses the file with
// toml++, which builds the whole document as the build's reading does.
#include <toml++/toml.h>

#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream file(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  try {
    const toml::table root = toml::parse(text);
    return root.empty() ? 1 : 0;
  } catch (const toml::parse_error&) {
    return 1;
  }
}
