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

// The program's own descriptors, as a shell hands them over: written where
// they stand, never opened anew.
class DescriptorTest : public OutputTest {
 protected:
  // Runs script with sh in the test's folder, "$CLI" the program; its exit
  // status.
  int Shell(const std::string& script) const {
    std::ofstream(dir_ / "t.sh") << "CLI='" << LCDTABLES_CLI << "'\n" << script << "\n";
    return std::system(("cd '" + dir_.string() + "' && sh t.sh 2>stderr").c_str());
  }
  std::string Built() { return Run({"build", project_}).out; }
};

TEST_F(DescriptorTest, ThroughAPipe) {
  const std::string built = Built();
  ASSERT_THAT(built, HasSubstr("GREETING:"));
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    fs::remove(dir_ / "piped");
    EXPECT_EQ(Shell("\"$CLI\" build s.toml -o " + std::string(name) + " | cat > piped"), 0)
        << name << Slurp(dir_ / "stderr");
    EXPECT_EQ(Slurp(dir_ / "piped"), built) << name;
  }
  // stderr too, and a picture.
  EXPECT_EQ(Shell("\"$CLI\" build s.toml -o /dev/stderr 2>&1 >/dev/null | cat > piped"), 0);
  EXPECT_EQ(Slurp(dir_ / "piped"), built);
  EXPECT_EQ(Shell("\"$CLI\" preview --size 8x1 -o /dev/stdout ok | cat > piped"), 0);
  EXPECT_EQ(Slurp(dir_ / "piped").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(DescriptorTest, AppendStaysAppend) {
  const std::string built = Built();
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/dev/fd/5"}) {
    std::ofstream(dir_ / "log") << "kept\n";
    const std::string redirect = std::string(name) == "/dev/fd/5" ? " 5>>log" : " >>log";
    EXPECT_EQ(Shell("\"$CLI\" build s.toml -o " + std::string(name) + redirect), 0)
        << name << Slurp(dir_ / "stderr");
    EXPECT_EQ(Slurp(dir_ / "log"), "kept\n" + built) << name;
  }
  // Written from where the descriptor stands: after what the shell wrote.
  std::ofstream(dir_ / "log") << "old text, longer than what comes before the table\n";
  EXPECT_EQ(Shell("{ echo before; \"$CLI\" build s.toml -o /dev/stdout; echo after; } >log"), 0);
  EXPECT_EQ(Slurp(dir_ / "log"), "before\n" + built + "after\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"log", "s.toml", "t.sh"})) << "no temporary";
}

TEST_F(DescriptorTest, IntoAFifo) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(Shell("cat fifo > got & \"$CLI\" build s.toml -o /dev/stdout > fifo; wait"), 0)
      << Slurp(dir_ / "stderr");
  EXPECT_EQ(Slurp(dir_ / "got"), Built());
  EXPECT_EQ(fs::status(dir_ / "fifo").type(), fs::file_type::fifo);
}

TEST_F(DescriptorTest, AnInputIsNotWrittenThroughItsDescriptor) {
  std::ofstream(dir_ / "t.inc") << "DB 1,2,3,4,5,6,7,8\n";
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"\"$CLI\" build s.toml -o /dev/fd/3 3>>s.toml", "'/dev/fd/3' is 's.toml'"},
      {"\"$CLI\" build s.toml -o /proc/self/fd/1 >>s.toml", "'/proc/self/fd/1' is 's.toml'"},
      {"\"$CLI\" import t.inc -o /dev/stdout 1<>t.inc", "'/dev/stdout' is 't.inc'"},
      {"\"$CLI\" import - -o t.inc < t.inc", "'t.inc' is standard input"},
      {"\"$CLI\" import - -o /dev/fd/4 < t.inc 4>>t.inc", "'/dev/fd/4' is standard input"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shell(c.script), 2 << 8) << c.script;
    EXPECT_THAT(Slurp(dir_ / "stderr"), HasSubstr(c.message + ", which the command reads"))
        << c.script;
    EXPECT_EQ(Slurp(project_), kProject) << c.script;
    EXPECT_EQ(Slurp(dir_ / "t.inc"), "DB 1,2,3,4,5,6,7,8\n") << c.script;
  }
  // A descriptor that is not open is no file to write.
  EXPECT_EQ(Shell("\"$CLI\" build s.toml -o /dev/fd/7"), 2 << 8);
  EXPECT_THAT(Slurp(dir_ / "stderr"), HasSubstr("cannot write '/dev/fd/7': Bad file descriptor"));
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
