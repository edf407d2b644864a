// The files lcdtables-cli writes: never over what it reads or over each
// other, through links, into devices and FIFOs as they are, all or none,
// and dependency files that GNU make reads back.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "cli/output_file.h"
#include "tests/cli_fixture.h"

namespace lcd::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr const char* kProject = R"(format = "nasm"
[[table]]
name = "GREETING"
kind = "two-line"
texts = ["Hello !!", "ABCDEFGH"]
)";

class OutputTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    project_ = (dir_ / "s.toml").string();
    std::ofstream(project_, std::ios::binary) << kProject;
  }

  // The names in the test's folder, but for the test's own three files.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "stdin" && name != "stdout" && name != "stderr") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A device like the system's (major, minor) in the test's folder; false
  // where it cannot be made.
  bool MakeDevice(const fs::path& path, unsigned major, unsigned minor) const {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
  }

  std::string project_;
};

TEST_F(OutputTest, NoOutputIsAFileTheCommandReads) {
  fs::create_hard_link(project_, dir_ / "hard.toml");
  fs::create_symlink(project_, dir_ / "soft.toml");
  std::ofstream(dir_ / "bank.txt") << "x";
  const std::string inc = (dir_ / "x.inc").string();
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"build", project_, "-o", project_}, "which the command reads"},
      {{"build", project_, "-o", (dir_ / "." / "s.toml").string()}, "which the command reads"},
      {{"build", project_, "-o", (dir_ / "hard.toml").string()}, "which the command reads"},
      {{"build", project_, "-o", (dir_ / "soft.toml").string()}, "which the command reads"},
      {{"build", project_, "-o", inc, "--depfile", project_}, "which the command reads"},
      {{"build", project_, "-o", inc, "--depfile", inc}, "are one file"},
      {{"build", project_, "-o", inc, "--depfile", (dir_ / "." / "x.inc").string()},
       "are one file"},
  };
  const std::vector<std::string> before = Names();
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args[3];
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args[3];
    EXPECT_EQ(Slurp(project_), kProject);
    EXPECT_EQ(Names(), before) << "nothing written, no temporary file left";
  }
  // The picture cannot take the place of the bank it is drawn with.
  const std::string bank = (dir_ / "bank.txt").string();
  const std::string art = ".....\n.....\n.....\n.....\n.....\n.....\n.....\n.....\n";
  std::ofstream(bank) << art;
  const Result picture = Run({"preview", "--bank", bank, "-o", bank, "x"});
  EXPECT_EQ(picture.status, 2);
  EXPECT_EQ(Slurp(bank), art);
}

TEST_F(OutputTest, LinksAreWrittenThroughAndModesKept) {
  fs::create_directory(dir_ / "real");
  const fs::path target = dir_ / "real" / "tables.inc";
  std::ofstream(target) << "old\n";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, dir_ / "link.inc");
  fs::create_symlink("real/missing.inc", dir_ / "dangling.inc");
  ASSERT_EQ(Run({"build", project_, "-o", (dir_ / "link.inc").string()}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.inc"));
  EXPECT_THAT(Slurp(target), HasSubstr("GREETING:"));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(Run({"build", project_, "-o", (dir_ / "dangling.inc").string()}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.inc"));
  EXPECT_THAT(Slurp(dir_ / "real" / "missing.inc"), HasSubstr("GREETING:"));
}

TEST_F(OutputTest, DevicesAndFifosAreWrittenAsTheyAre) {
  LCD_NEEDS_ROOT("mknod");
  const fs::path null = dir_ / "null", full = dir_ / "full";
  ASSERT_TRUE(MakeDevice(null, 1, 3) && MakeDevice(full, 1, 7)) << std::strerror(errno);
  const std::string depfile = (dir_ / "t.d").string();
  const Result r = Run({"build", project_, "-o", null.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_character_file(null));
  // A full device is a failed write: exit 2, and the regular output beside
  // it is not written either.
  const Result failed = Run({"build", project_, "-o", full.string(), "--depfile", depfile});
  EXPECT_EQ(failed.status, 2);
  EXPECT_THAT(failed.err, HasSubstr("No space left on device"));
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_FALSE(fs::exists(depfile));
  // Standard output on a full device is no success either.
  const Result out = Run({"array", "01234567"}, "", full.string());
  EXPECT_EQ(out.status, 2);
  EXPECT_THAT(out.err, HasSubstr("cannot write to standard output"));

  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = Slurp(fifo); });
  EXPECT_EQ(Run({"build", project_, "-o", fifo.string()}).status, 0);
  reader.join();
  EXPECT_THAT(read, HasSubstr("GREETING:"));
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

TEST_F(OutputTest, BothOutputsOrNeither) {
  const std::string inc = (dir_ / "t.inc").string();
  std::ofstream(inc) << "old\n";
  fs::create_directory(dir_ / "folder");
  const Result r = Run({"build", project_, "-o", inc, "--depfile", (dir_ / "folder").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("Is a directory"));
  EXPECT_EQ(Slurp(inc), "old\n");
  const Result missing =
      Run({"build", project_, "-o", inc, "--depfile", (dir_ / "no" / "t.d").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(Slurp(inc), "old\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "s.toml", "t.inc"}));
}

// Names that make reads only when written with care.
TEST_F(OutputTest, DependencyFilesAsMakeReadsThem) {
  LCD_REQUIRE_TOOLS("make");
  const char* names[] = {"a b", "a$b", "a#b",  "a:b",   "a*b",    "a?b",   "a[b]",
                         "a%b", "a=b", "a\\b", "a\\ b", "a\\#b",  "a|b",   "a(b",
                         "a~b", "a,b", "a'b",  "a\"b",  "a\\\\b", "a\\*b", "plain"};
  for (const std::string name : names) {
    const fs::path work = dir_ / "make";
    fs::remove_all(work);
    fs::create_directory(work);
    const std::string project = "P" + name + ".toml", output = "T" + name + ".inc";
    std::ofstream(work / project, std::ios::binary) << kProject;
    // The makefile names the output as the dependency file does; make is
    // asked for it by its name on the command line.
    const std::string output_path = (work / output).string();
    const std::string target = MakeName(output_path, true);
    ASSERT_FALSE(target.empty()) << name;
    std::ofstream(work / "Makefile") << target << ":\n\t@echo remade\n-include t.d\n";
    const auto build = [&] {
      return Run({"build", (work / project).string(), "-o", output_path, "--depfile",
                  (work / "t.d").string()});
    };
    std::string goal;  // the output's path as the shell quotes it
    for (const char c : output_path) goal += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const auto make = [&] {
      const std::string command = "make -C '" + work.string() + "' '" + goal + "' > '" +
                                  (work / "make.out").string() + "' 2>&1";
      const int status = std::system(command.c_str());
      return std::pair{status, Slurp(work / "make.out")};
    };
    ASSERT_EQ(build().status, 0) << name;
    const auto [fresh_status, fresh] = make();
    EXPECT_EQ(fresh_status, 0) << name << fresh;
    EXPECT_THAT(fresh, HasSubstr("is up to date")) << name << Slurp(work / "t.d");
    fs::last_write_time(work / project,
                        fs::last_write_time(work / output) + std::chrono::seconds(2));
    const auto [stale_status, stale] = make();
    EXPECT_EQ(stale_status, 0) << name;
    EXPECT_THAT(stale, HasSubstr("remade")) << name << Slurp(work / "t.d");
  }
  // What make cannot read at all is refused, and nothing written.
  for (const std::string name : {"a;b", "a\tb", "a\nb", "trailing\\", "lib.a(member)"}) {
    const std::string output = (dir_ / ("T" + name)).string();
    const Result r = Run({"build", project_, "-o", output, "--depfile", (dir_ / "t.d").string()});
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_THAT(r.err, HasSubstr("make cannot read the name")) << name;
    EXPECT_FALSE(fs::exists(output)) << name;
  }
}

TEST_F(OutputTest, TheProjectsNameIsACommentLikeAnyOther) {
  LCD_REQUIRE_TOOLS("nasm");
  const fs::path odd = dir_ / "two\nlines.toml";
  std::ofstream(odd, std::ios::binary) << kProject;
  const Result r = Run({"build", odd.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("; Generated by lcdtables-cli from two?lines.toml"));
  EXPECT_EQ(Assemble(dir_, r.out), "Hello !!ABCDEFGH");
}

}  // namespace
}  // namespace lcd::cli
