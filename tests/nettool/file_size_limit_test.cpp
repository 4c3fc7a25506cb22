// kelnet under a file-size limit (prlimit --fsize) of 0, 10 and 100 bytes,
// with kelnet.out holding an earlier "Uebertragung Ok": a write beyond the
// limit fails as a write error in every command, never ends kelnet by
// SIGXFSZ. Output that cannot be written makes the run a failure; kelnet.out
// holds the new line whole or, where it cannot be written, the earlier one
// (successful runs) or nothing (failed runs), and standard error says so;
// an upload whose progress cannot be written goes on to its end.
//
// Loopback addresses used here: 127.0.0.150 to 127.0.0.159.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_controller.h"
#include "file_kelbox.h"
#include "upload_device.h"

using namespace kelnet_test;

namespace {

const char* const kAbsent = "(no file)";
const std::string kOutputLost = "Fehler beim Schreiben der Ausgabe!\n";
const std::string kStatusRemoved = "Fehler beim Schreiben von .//kelnet.out! Die Datei wurde geloescht.\n";
const std::string kStatusKept = "Fehler beim Schreiben von .//kelnet.out!\n";
const char* const kLimits[] = {"0", "10", "100"};

struct LimitRun {
  int status = -1;
  std::string output;      // standard output: a file of the test's folder, or a pipe
  std::string errors;      // standard error
  std::string statusFile;  // kelnet.out, kAbsent when there is none
};

// Runs kelnet with words in dir under the file-size limit, kelnet.out
// holding an earlier "Uebertragung Ok". Its standard output is a file of dir
// (also under the limit) or, with toPipe, a pipe.
LimitRun RunUnderLimit(const TempDir& dir, const std::string& limit, const std::vector<std::string>& words,
                       const std::string& address, bool toPipe = false) {
  WriteFile(dir.File("kelnet.out"), kOk);
  RunOptions options;
  options.pipeDescriptor = 2;
  if (toPipe) options.prefix = {"/bin/sh", "-c", "{ \"$@\"; echo $? > exit_status; } | cat", "sh"};
  options.prefix.insert(options.prefix.end(), {"/usr/bin/prlimit", "--fsize=" + limit, "--core=0"});
  const KelnetRun run = RunProgram(KELNET_BINARY, words, dir.path(), address, options);
  LimitRun result;
  result.status = toPipe ? std::stoi("0" + ReadFile(dir.File("exit_status"))) : run.status;
  result.output = run.stdoutText;
  result.errors = run.pipeText;
  result.statusFile = FileExists(dir.File("kelnet.out")) ? ReadFile(dir.File("kelnet.out")) : kAbsent;
  return result;
}

// What a run gives under the limit whose output, without a limit, is
// `output` and its outcome ok: the output up to the limit, and a failure
// where it does not fit.
void ExpectOutputCommand(const LimitRun& run, const std::string& limit, const std::string& output, bool ok,
                         const std::string& label) {
  const size_t room = std::stoul(limit);
  const bool outputFits = output.size() <= room;
  const bool success = ok && outputFits;
  const std::string line = success ? kOk : kError;
  const bool lineFits = line.size() <= room;
  EXPECT_EQ(run.status, success ? 0 : 255) << label;
  EXPECT_EQ(run.output, output.substr(0, room)) << label;
  EXPECT_EQ(run.errors, (outputFits ? "" : kOutputLost) + (lineFits ? "" : success ? kStatusKept : kStatusRemoved))
      << label;
  EXPECT_EQ(run.statusFile, lineFits ? line : success ? kOk : kAbsent) << label;
}

// The usage text, the telegram file listing (long and short) and -S: their
// output goes to a file under the limit.
TEST(FileSizeLimit, OutputCommands) {
  const std::string usage = ReadFile(KELNET_TEST_DATA "/usage.txt");
  FakeController fake(150, AnswerEach({Reply(HexBytes("C0 0D 00 03"))}));
  const std::string state =
      "Kelbox " + fake.Address() + " befindet sich in der Phase der regulaeren Programmausfuehrung.\n";
  std::string records;
  for (int i = 0; i < 3; ++i) {
    records += std::string("\x30\xC8\xA9\xC5", 4);
    for (int j = 0; j < 23; ++j) records += char(i * 40 + j);
    records += '\0';
  }
  const std::string listingEnd = "{Anzahl der EIB-Telegramme: 3}\n";
  struct Case {
    const char* label;
    std::vector<std::string> words;
    bool ok;  // the outcome without a limit
  } cases[] = {
    {"usage text", {}, false},
    {"-T, three records", {"-T", "tele.bin"}, true},
    {"-T, no records", {"-T", "empty.bin"}, true},
    {"-S", {"-S", fake.Address()}, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("tele.bin"), records);
    WriteFile(dir.File("empty.bin"), "");
    const LimitRun free = RunUnderLimit(dir, "unlimited", c.words, fake.Address());
    ASSERT_EQ(free.status, c.ok ? 0 : 255) << c.label;
    ASSERT_EQ(free.errors, "") << c.label;
    if (c.words.empty()) {
      EXPECT_EQ(free.output, usage);
    }
    if (c.words.size() == 2 && c.words[0] == "-S") {
      EXPECT_EQ(free.output, state);
    }
    if (c.words.size() == 2 && c.words[1] == "tele.bin") {
      EXPECT_EQ(free.output.substr(free.output.size() - listingEnd.size()), listingEnd);
      EXPECT_GT(free.output.size(), 100u);
    }
    for (const char* limit : kLimits) {
      const LimitRun run = RunUnderLimit(dir, limit, c.words, fake.Address());
      ExpectOutputCommand(run, limit, free.output, c.ok, std::string(c.label) + ", limit " + limit);
    }
  }
}

// -R into a file beside, into standard output as a file (also under the
// limit) and into standard output as a pipe (no limit). The new content fits
// the limit or not; the old content stays where it does not.
TEST(FileSizeLimit, ReadIntoAFile) {
  const std::string fitsMessage = "Fehler beim Oeffnen von local.bin!\n";
  const std::string stdoutMessage = "Fehler beim Oeffnen von /dev/stdout!\n";
  struct Case {
    const char* label;
    const char* local;
    bool toPipe;
    size_t size;  // of the Kelbox file
    const char* limit;
    int status;
    std::string output;
    std::string errors;
    std::string statusFile;
    bool replaced;  // local.bin holds the new content
  } cases[] = {
    {"file, 50 bytes", "local.bin", false, 50, "0", 255, "", kOutputLost + kStatusRemoved, kAbsent, false},
    {"file, 50 bytes", "local.bin", false, 50, "10", 255, fitsMessage.substr(0, 10), kOutputLost + kStatusRemoved,
     kAbsent, false},
    {"file, 50 bytes", "local.bin", false, 50, "100", 0, "", "", kOk, true},
    {"file, 500 bytes", "local.bin", false, 500, "100", 255, fitsMessage, "", kError, false},
    {"standard output, 500 bytes", "/dev/stdout", false, 500, "0", 255, "", kOutputLost + kStatusRemoved, kAbsent,
     false},
    {"standard output, 500 bytes", "/dev/stdout", false, 500, "10", 255, stdoutMessage.substr(0, 10),
     kOutputLost + kStatusRemoved, kAbsent, false},
    {"standard output, 500 bytes", "/dev/stdout", false, 500, "100", 255, stdoutMessage, "", kError, false},
    {"standard output, 50 bytes", "/dev/stdout", false, 50, "100", 0, Pattern(50), "", kOk, false},
    {"pipe, 500 bytes", "/dev/stdout", true, 500, "0", 0, Pattern(500), kStatusKept, kOk, false},
    {"pipe, 500 bytes", "/dev/stdout", true, 500, "100", 0, Pattern(500), "", kOk, false},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.label) + ", limit " + c.limit;
    TempDir dir;
    WriteFile(dir.File("local.bin"), "old content");
    auto files = NewFiles(dir, Pattern(c.size));
    FakeController fake(151, FileKelbox(files));
    const LimitRun run = RunUnderLimit(dir, c.limit, {"-R", c.local, "abcd", fake.Address()}, fake.Address(), c.toPipe);
    EXPECT_EQ(run.status, c.status) << label;
    EXPECT_TRUE(run.output == c.output) << label << ": " << run.output;
    EXPECT_EQ(run.errors, c.errors) << label;
    EXPECT_EQ(run.statusFile, c.statusFile) << label;
    EXPECT_TRUE(ReadFile(dir.File("local.bin")) == (c.replaced ? Pattern(c.size) : "old content")) << label;
    EXPECT_EQ(files->servedOffset, c.size) << label;  // the whole file was read
  }
}

// -c and -W of 3000 bytes, with their progress lines of 7 and 8 bytes: the
// upload goes on to its end whether its progress can be written or not; one
// the Kelbox refuses after the first block ends as a failed transfer.
TEST(FileSizeLimit, UploadsWithProgress) {
  const std::string content = Pattern(3000);
  struct Case {
    const char* label;
    const char* command;  // -c or -W
    bool refused;         // the Kelbox answers the second block wrongly
    const char* limit;
    int status;
    std::string errors;
    std::string statusFile;
    std::vector<std::string> progress;  // kelnet.out as each block and the end arrive
  } cases[] = {
    {"-c", "-c", false, "0", 0, kStatusKept, kOk, {kOk, kOk, kOk, kOk}},
    {"-c", "-c", false, "10", 0, kStatusKept, "100.00%\n", {kOk, "34.13%\n", "68.27%\n", "100.00%\n"}},
    {"-c", "-c", false, "100", 0, "", kOk, {kOk, "34.13%\n", "68.27%\n", "100.00%\n"}},
    {"-c refused", "-c", true, "0", 255, kStatusRemoved, kAbsent, {kOk, kOk}},
    {"-c refused", "-c", true, "10", 255, kStatusRemoved, kAbsent, {kOk, "34.13%\n"}},
    {"-c refused", "-c", true, "100", 255, "", kError, {kOk, "34.13%\n"}},
    {"-W", "-W", false, "0", 0, kStatusKept, kOk, {kOk, kOk, kOk, kOk}},
    {"-W", "-W", false, "10", 0, kStatusKept, "100.00%\n", {kOk, "34.13%\n", "68.27%\n", "100.00%\n"}},
    {"-W", "-W", false, "100", 0, "", kOk, {kOk, "34.13%\n", "68.27%\n", "100.00%\n"}},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.label) + ", limit " + c.limit;
    TempDir dir;
    WriteFile(dir.File("data.bin"), content);
    std::vector<std::string> progress;
    std::string arrived;
    LimitRun run;
    if (std::string(c.command) == "-c") {
      auto device = std::make_shared<UploadDevice>();
      device->statusPath = dir.File("kelnet.out");
      if (c.refused) {
        device->wrongRepliesTo = 1;
        device->wrongReply = HexBytes("80 01 10 01");
      }
      FakeController fake(152, UploadScript(device));
      run = RunUnderLimit(dir, c.limit, {"-c", "data.bin", fake.Address()}, fake.Address());
      fake.Received();
      progress = device->statusAtPacket;
      arrived = std::string(device->reassembled.begin(), device->reassembled.end());
      EXPECT_EQ(device->ended, !c.refused) << label;
    } else {
      auto files = NewFiles(dir);
      FakeController fake(153, FileKelbox(files));
      run = RunUnderLimit(dir, c.limit, {"-W", "data.bin", "abcd", fake.Address()}, fake.Address());
      fake.Received();
      // The status file as the three blocks and the end arrived.
      progress.assign(files->statusAtDatagram.end() - 4, files->statusAtDatagram.end());
      arrived = files->written;
    }
    EXPECT_EQ(run.status, c.status) << label;
    EXPECT_EQ(run.output, "") << label;
    EXPECT_EQ(run.errors, c.errors) << label;
    EXPECT_EQ(run.statusFile, c.statusFile) << label;
    EXPECT_EQ(progress, c.progress) << label;
    EXPECT_TRUE(arrived == (c.refused ? content.substr(0, 1024) : content)) << label;
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"data.bin"})) << label;  // no spare file left
  }
}

// Output into a pipe whose reader has gone (`kelnet ... | head` once head has
// ended, `-R /dev/stdout ... | less` after q): the write fails as output that
// cannot be written does, with its message, status 255 and kelnet.out
// "Uebertragungsfehler", instead of ending kelnet by SIGPIPE, silently, with
// an earlier "Uebertragung Ok" standing. The reader closes its end before
// kelnet starts (a fifo tells kelnet's side when), so the write always fails.
TEST(ClosedPipe, OutputThatNoOneReads) {
  const std::string records = std::string("\x30\xC8\xA9\xC5", 4) + std::string(23, 'r') + '\0';
  FakeController state(154, AnswerEach({Reply(HexBytes("C0 0D 00 03"))}));
  struct Case {
    const char* label;
    std::vector<std::string> words;  // "FILES" stands for the address of a Kelbox with a file abcd
  } cases[] = {
    {"usage text", {}},
    {"-T", {"-T", "tele.bin"}},
    {"-S", {"-S", state.Address()}},
    {"-R into standard output", {"-R", "/dev/stdout", "abcd", "FILES"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("tele.bin"), records);
    WriteFile(dir.File("kelnet.out"), kOk);
    auto files = NewFiles(dir, Pattern(500));
    FakeController kelbox(155, FileKelbox(files));
    std::vector<std::string> words = c.words;
    for (std::string& word : words) {
      if (word == "FILES") word = kelbox.Address();
    }
    RunOptions options;
    options.pipeDescriptor = 2;
    options.prefix = {"/bin/sh", "-c",
                      "mkfifo closed && { cat closed; \"$@\"; echo $? > exit_status; } | { exec 0<&-; : > closed; }",
                      "sh"};
    const KelnetRun run = RunProgram(KELNET_BINARY, words, dir.path(), state.Address(), options);
    EXPECT_EQ(ReadFile(dir.File("exit_status")), "255\n") << c.label;
    EXPECT_EQ(run.pipeText, kOutputLost) << c.label;
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError) << c.label;
  }
}

}  // namespace
