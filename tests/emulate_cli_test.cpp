// lcdtables-cli emulate as a process: the picture, the mistakes on standard
// error and the exit status, the frames, and the errors that stop it.
#include <thread>

#include "cli/fd_input.h"
#include "tests/cli_fixture.h"

namespace lcd::cli {
namespace {

using ::testing::HasSubstr;

// Ж (A3) as the ROM data file draws it, then seven blank cells of an 8x1.
constexpr const char* kZheRow =
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    ".###. ..... ..... ..... ..... ..... ..... .....\n"
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    "#.#.# ..... ..... ..... ..... ..... ..... .....\n"
    "..... ..... ..... ..... ..... ..... ..... .....\n";

TEST_F(CliTest, EmulateDrawsWhatTheStreamLeaves) {
  const Result result =
      Run({"emulate", "--size", "8x1", "-", "--text"}, "cmd 0x38 0x0C 0x06\ndata \"Ж\"\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kZheRow);
  EXPECT_EQ(result.err, "");
  // The same as a picture, into a file.
  const std::string stream = (dir_ / "zhe.txt").string();
  std::ofstream(stream) << "cmd 0x38 0x0C\ndata 0xA3\n";
  const std::string png = (dir_ / "zhe.png").string();
  EXPECT_EQ(Run({"emulate", stream, "-o", png}).status, 0);
  EXPECT_EQ(Slurp(png).substr(0, 4), "\x89PNG");
  // Never over its input.
  EXPECT_EQ(Run({"emulate", stream, "-o", stream}).status, 2);
  EXPECT_EQ(Slurp(stream), "cmd 0x38 0x0C\ndata 0xA3\n");
}

TEST_F(CliTest, EmulateTellsTheMistakesWithTimeAndByte) {
  const Result result = Run({"emulate", "-", "--text", "--size", "8x1"},
                            "cmd 0x38 0x0C\nwait 1ms\ncmd 0x40\nwait 1ms\ndata 0x1F\n"
                            "wait 1ms\ndata \"Hi\"\nwait 100us\ncmd 0x01\nwait 1ms\ndata 0x41\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "lcdtables-cli: 3.037000 ms: data 0x48 'H' written into CGRAM at 0x01, where only "
            "bits 0-4 draw: a set-DDRAM-address missing after loading user characters?\n"
            "lcdtables-cli: 3.037000 ms: data 0x69 'i' sent while the controller was busy (37.0 "
            "us more)\n"
            "lcdtables-cli: 3.037000 ms: data 0x69 'i' written into CGRAM at 0x02, where only "
            "bits 0-4 draw: a set-DDRAM-address missing after loading user characters?\n"
            "lcdtables-cli: 4.137000 ms: data 0x41 'A' sent while the controller was busy (520.0 "
            "us more)\n");
  EXPECT_THAT(result.out, HasSubstr("#...#"));  // the picture all the same: A
}

TEST_F(CliTest, EmulateAtAMomentAndFrames) {
  const std::string stream =
      "cmd 0x38 0x06\nwait 1ms\ncmd 0x0D\nwait 1ms\ndata 0x41\nwait 10ms\ndata 0x42\nwait 2s\n";
  const Result early = Run({"emulate", "-", "--text", "--size", "8x1", "--at", "5ms"}, stream);
  EXPECT_EQ(early.status, 0) << early.err;
  const Result late = Run({"emulate", "-", "--text", "--size", "8x1"}, stream);
  EXPECT_NE(early.out, late.out);
  EXPECT_EQ(early.out.substr(0, 11), ".###. .....");  // A's top row; B not yet there
  EXPECT_EQ(late.out.substr(6, 5), "####.");          // B's
  // The display turned on with its blinking cursor, A, B: three changes; the
  // blinking over two seconds none.
  const std::filesystem::path frames = dir_ / "frames";
  std::filesystem::create_directory(frames);
  const Result run = Run({"emulate", "-", "--size", "8x1", "--frames", frames.string()}, stream);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(frames / "0003.png"));
  EXPECT_FALSE(std::filesystem::exists(frames / "0004.png"));
  EXPECT_EQ(Slurp(frames / "0001.png").substr(0, 4), "\x89PNG");
  const Result few =
      Run({"emulate", "-", "--text", "--frames", frames.string(), "--max-frames", "2"}, stream);
  EXPECT_EQ(few.status, 0);
  EXPECT_TRUE(std::filesystem::exists(frames / "0002.txt"));
  EXPECT_FALSE(std::filesystem::exists(frames / "0003.txt"));
  EXPECT_THAT(few.err, HasSubstr("1 more changes after 2 pictures left out"));
}

TEST_F(CliTest, EmulateErrorsWriteNothing) {
  const std::string png = (dir_ / "out.png").string();
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {{"emulate", "-", "-o", png},
       "cmd 0x38\ncmd 0x0C\nsend 0x41\n",
       "emulate: standard input: line 3: 'send' is no operation (cmd, data, wait)"},
      {{"emulate", "-", "-o", png, "--pins", "rs=RS,e=E,d4=a,d5=b,d6=c,d7=d"},
       "$scope module m $end $var wire 1 ! RS $end $upscope $end $enddefinitions $end\n",
       "emulate: standard input: pin e: the dump has no signal 'E'"},
      {{"emulate", "-", "-o", png, "--pins", "rs=RS,e=E"},
       "",
       "emulate --pins: the data pins are d4-d7 (a 4-bit bus) or d0-d7 (an 8-bit bus)"},
      {{"emulate", "-", "-o", png, "--fosc", "2"}, "", "'2' is no frequency"},
      {{"emulate", "-", "-o", png, "--line-addresses", "0x00"},
       "",
       "2 line addresses expected for 16x2"},
      {{"emulate", "-", "-o", png, "--i2c-address", "0x27"},
       "",
       "--i2c-address and --pcf-map go with --i2c"},
      {{"emulate", "-", "-o", png, "--i2c", "sda=a"}, "", "sda and scl are both needed"},
      {{"emulate", "-", "-o", png, "--at", "soon"}, "", "'soon' is no time"},
      {{"emulate", "-", "--frames", (dir_ / "none").string()}, "", "is no folder"},
      {{"emulate", "-"}, "", "-o FILE.png, --text or --frames DIR expected"},
      {{"emulate", (dir_ / "missing").string(), "--text"}, "", "cannot read"},
  };
  for (const Case& c : cases) {
    const Result result = Run(c.args, c.input);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_THAT(result.err, HasSubstr(c.message));
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(std::filesystem::exists(png)) << c.message;
  }
}

// emulate reads its input in large blocks straight into its reader's bytes:
// the bytes the stream buffer holds first, then up to the end of the input
// however the writer cut it.
TEST(FdStreamBuf, ALargeReadTakesTheBufferThenTheRestToTheEnd) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string written;
  for (int i = 0; i < 200000; ++i) written += static_cast<char>('a' + i % 23);
  std::thread writer([&] {
    for (std::size_t at = 0; at < written.size(); at += 1000) {
      EXPECT_EQ(::write(pipe_ends[1], written.data() + at, 1000), 1000);
    }
    ::close(pipe_ends[1]);
  });
  FdStreamBuf buffer(pipe_ends[0]);
  EXPECT_EQ(buffer.sbumpc(), 'a');
  std::string read(300000, '\0');
  const std::streamsize got = buffer.sgetn(read.data(), static_cast<std::streamsize>(read.size()));
  EXPECT_EQ(buffer.sbumpc(), std::char_traits<char>::eof());  // nothing kept twice
  writer.join();
  ::close(pipe_ends[0]);
  ASSERT_EQ(got, 199999);
  read.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(read, written.substr(1));
}

}  // namespace
}  // namespace lcd::cli
