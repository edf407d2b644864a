// A project's bitmap font: the file found beside the project file and read,
// for both front ends, or why it could not be.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/bitmap_font.h"
#include "project/project_file.h"

namespace lcd {

// Where a project's font file is: a relative path is taken from the folder
// of the project file (project_path), as the build reads it.
std::string ProjectFontPath(std::string_view project_path, std::string_view font);

// Why a font was not read.
struct FontProblem {
  enum class Kind {
    Unreadable,  // error: the system's error number
    NotAFont,    // reason: what the font reader said
  };
  Kind kind = Kind::Unreadable;
  int error = 0;
  Message reason;
};

struct LoadedFont {
  std::string path;  // the file read; empty when the project names none
  std::shared_ptr<const BitmapFont> font;
  std::optional<FontProblem> problem;
};

// The font file at path.
LoadedFont LoadFontFile(const std::string& path);
// The project's font, beside the project file at project_path; nothing when
// the project has none.
LoadedFont LoadProjectFont(const Project& project, std::string_view project_path);

}  // namespace lcd
