#include "project/project_font.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace lcd {

std::string ProjectFontPath(std::string_view project_path, std::string_view font) {
  const std::filesystem::path path(font);
  if (font.empty() || path.is_absolute()) return std::string(font);
  return (std::filesystem::path(project_path).parent_path() / path).string();
}

LoadedFont LoadFontFile(const std::string& path) {
  LoadedFont loaded;
  loaded.path = path;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    loaded.problem = FontProblem{FontProblem::Kind::Unreadable, errno, {}};
    return loaded;
  }
  std::string bytes;
  char piece[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) bytes.append(piece, got);
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) {
    loaded.problem = FontProblem{FontProblem::Kind::Unreadable, error, {}};
    return loaded;
  }
  auto font = BitmapFont::Load(std::move(bytes));
  if (auto* reason = std::get_if<Message>(&font)) {
    loaded.problem = FontProblem{FontProblem::Kind::NotAFont, 0, *reason};
    return loaded;
  }
  loaded.font = std::get<std::shared_ptr<const BitmapFont>>(std::move(font));
  return loaded;
}

LoadedFont LoadProjectFont(const Project& project, std::string_view project_path) {
  if (project.font.empty()) return {};
  return LoadFontFile(ProjectFontPath(project_path, project.font));
}

}  // namespace lcd
