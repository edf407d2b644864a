// A project's font: found beside the project file, read, or the reason it
// is not, for both front ends.
#include "project/project_font.h"
#include "tests/message_print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lcd {
namespace {

namespace fs = std::filesystem;

// A relative font name is taken from the directory of the project file, so "fonts/5x8.pcf" beside
// "fw/lcd.toml" becomes "fw/fonts/5x8.pcf". An absolute name is kept whole, and an empty one stays
// empty rather than turning into the directory "fw/".
TEST(ProjectFont, IsBesideTheProjectFile) {
  EXPECT_EQ(ProjectFontPath("fw/lcd.toml", "fonts/5x8.pcf"), "fw/fonts/5x8.pcf");
  EXPECT_EQ(ProjectFontPath("lcd.toml", "5x8.pcf"), "5x8.pcf");
  EXPECT_EQ(ProjectFontPath("fw/lcd.toml", "/usr/share/5x8.pcf"), "/usr/share/5x8.pcf");
  EXPECT_EQ(ProjectFontPath("fw/lcd.toml", ""), "");
}

TEST(ProjectFont, ReadOrTheReasonWhyNot) {
  char pattern[] = "/tmp/lcdtables-font-test-XXXXXX";
  // mkdtemp writes the directory's real name over the X's in pattern, so the array has to be
  // writable and dir can be set only after this call.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string project_path = (dir / "lcd.toml").string();
  const std::string misc = "/usr/share/fonts/X11/misc/5x8.pcf.gz";
  ASSERT_TRUE(fs::exists(misc)) << "xfonts-base is missing: ./build.sh installs it";
  fs::copy_file(misc, dir / "5x8.pcf.gz");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader opens it.
  std::ofstream(dir / "none.pcf") << "no font";
  fs::create_directory(dir / "folder.pcf");

  Project project;
  const LoadedFont none = LoadProjectFont(project, project_path);
  EXPECT_EQ(none.path, "");
  EXPECT_EQ(none.font, nullptr);
  EXPECT_FALSE(none.problem);

  project.font = "5x8.pcf.gz";
  const LoadedFont read = LoadProjectFont(project, project_path);
  EXPECT_EQ(read.path, (dir / "5x8.pcf.gz").string());
  ASSERT_NE(read.font, nullptr);
  EXPECT_FALSE(read.problem);
  // misc-fixed 5x8's Ł, as xfonts-base draws it.
  const auto drawn = read.font->Draw(U'Ł');
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->glyph.At(3, 0), CellColour::Black);

  // An unreadable file is told by its errno with an empty reason; a file that was read but is no
  // font has error 0 and a reason instead. On Linux a directory can be opened for reading, and
  // EISDIR comes from the read.
  const struct {
    const char* font;
    FontProblem::Kind kind;
    int error;
    Message reason;
  } problems[] = {
      {"missing.pcf", FontProblem::Kind::Unreadable, ENOENT, {}},
      {"folder.pcf", FontProblem::Kind::Unreadable, EISDIR, {}},
      {"none.pcf", FontProblem::Kind::NotAFont, 0, Say(MessageKind::FontNotReadable)},
  };
  for (const auto& p : problems) {
    project.font = p.font;
    const LoadedFont loaded = LoadProjectFont(project, project_path);
    EXPECT_EQ(loaded.font, nullptr) << p.font;
    ASSERT_TRUE(loaded.problem) << p.font;
    EXPECT_EQ(loaded.problem->kind, p.kind) << p.font;
    EXPECT_EQ(loaded.problem->error, p.error) << p.font;
    EXPECT_EQ(loaded.problem->reason, p.reason) << p.font;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lcd
