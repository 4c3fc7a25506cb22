// Block upload: packet layout and digests, and whole uploads against the
// fake controller in plain and sequence mode.
//
// Loopback addresses used here: 127.0.0.30 to 127.0.0.49 (one per test).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "block_upload.h"
#include "fake_controller.h"
#include "ordinary_user.h"
#include "upload_device.h"

using namespace kelnet_test;

namespace {

// Whole contents of the status file after a successful or failed upload, compared exactly, with no
// line end.
const std::string kOk = "Uebertragung Ok";
const std::string kError = "Uebertragungsfehler";

// Hex of one digest in ToHex form, with bytes separated by spaces, which Compact removes for
// comparison.
std::string DigestHex(const uint8_t* digest) {
  return ToHex(Bytes(digest, digest + NKelnet::kMd5Size));
}

std::string Compact(std::string hex) {
  hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
  return hex;
}

// Known MD5 digests, including the empty input; ComputeMd5 reports success through its return
// value.
TEST(BlockUpload, Md5MatchesTheReferenceVectors) {
  const std::pair<std::string, std::string> vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : vectors) {
    uint8_t result[NKelnet::kMd5Size];
    ASSERT_TRUE(NKelnet::ComputeMd5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), result));
    EXPECT_EQ(Compact(DigestHex(result)), digest) << text;
  }
}

// 251 does not divide 1024, so block 1 starts at value 20 (1024 mod 251), and a swapped or
// repeated block changes the bytes.
Bytes Pattern(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i % 251);
  return bytes;
}

TEST(BlockUpload, DataBlockLayout) {
  struct Case {
    size_t from, length;
    int packetLength;
    std::string header;
    std::string digest;
  } cases[] = {
    {0, 1024, 1048, "00 01 00 01 04 00 00 00", "9ee0a0e0c0bc0f1ff29d663d1fdf0743"},
    {1024, 476, 500, "00 01 00 01 01 dc 00 00", "49894e58ab9bc4514328ede5cd8024c4"},
    {0, 0, 24, "00 01 00 01 00 00 00 00", "d41d8cd98f00b204e9800998ecf8427e"},
    {0, 3, 28, "00 01 00 01 00 03 00 00", ""},
  };
  Bytes file = Pattern(1500);
  for (const Case& c : cases) {
    // The data is placed at offset 8, after the 8-byte header that FinishDataBlock fills in.
    uint8_t packet[NKelnet::kSendBufferSize];
    std::memset(packet, 0xEE, sizeof packet);  // padding must be written, not inherited
    std::memcpy(packet + 8, file.data() + c.from, c.length);
    // Writes the word, then the length as two big-endian bytes (01 dc is 476) and two zero bytes.
    // It then pads the data to a multiple of 4 and appends the 16-byte digest. Worked lengths:
    // 1024 gives 8+1024+16=1048, 3 gives 8+4+16=28, and 0 gives 24.
    int length = NKelnet::FinishDataBlock(packet, 0x00010001u, int(c.length));
    ASSERT_EQ(length, c.packetLength);
    EXPECT_EQ(ToHex(Bytes(packet, packet + 8)), c.header);
    size_t padded = (c.length + 3) / 4 * 4;
    // Any padding bytes, such as the single byte after 3 data bytes, must be zero even though the
    // buffer was filled with 0xEE.
    for (size_t i = 8 + c.length; i < 8 + padded; ++i) EXPECT_EQ(packet[i], 0) << i;
    uint8_t digest[NKelnet::kMd5Size];
    NKelnet::ComputeMd5(file.data() + c.from, c.length, digest);
    // The digest covers only the unpadded data and sits right after the padding.
    EXPECT_EQ(DigestHex(packet + 8 + padded), DigestHex(digest));
    // The 3-byte case has no fixed digest and is checked only against ComputeMd5; the empty case
    // matches the empty-input vector.
    if (!c.digest.empty()) {
      EXPECT_EQ(Compact(DigestHex(digest)), c.digest);
    }
  }
}

// The datagrams that are neither start words nor the sequence confirmation.
std::vector<Bytes> Packets(const std::vector<Datagram>& received, uint32_t startWord) {
  std::vector<Bytes> packets;
  for (const Datagram& d : received) {
    // Sent start words and the 0x00130001 confirmation are dropped, leaving the data blocks and
    // the end word in the order they were sent.
    if (d.bytes == Word(startWord) || d.bytes == Word(0x00130001u)) continue;
    packets.push_back(d.bytes);
  }
  return packets;
}

// The device state is shared with the fake controller's script, so after a run the test can read
// what the controller saw. The constructor writes data.bin and points the status file at
// kelnet.out in the same folder.
struct Upload {
  TempDir dir;
  std::shared_ptr<UploadDevice> device = std::make_shared<UploadDevice>();
  Bytes file;

  explicit Upload(const Bytes& content) : file(content) {
    WriteFile(dir.File("data.bin"), std::string(content.begin(), content.end()));
    device->statusPath = dir.File("kelnet.out");
  }
};

TEST(BlockUpload, PlainModeFileOf1500Bytes) {
  Upload upload(Pattern(1500));
  FakeController fake(30, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);

  std::vector<Datagram> received = fake.Received();
  ASSERT_FALSE(received.empty());
  // The first datagram is the start word alone, 00 01 00 00.
  EXPECT_EQ(ToHex(received[0].bytes), "00 01 00 00");
  std::vector<Bytes> packets = Packets(received, 0x00010000u);
  // 1500 bytes go as blocks of 1024 and 476, followed by the end word (start word | 2).
  ASSERT_EQ(packets.size(), 3u);
  ASSERT_EQ(packets[0].size(), 1048u);
  EXPECT_EQ(ToHex(Bytes(packets[0].begin(), packets[0].begin() + 8)), "00 01 00 01 04 00 00 00");
  EXPECT_EQ(Bytes(packets[0].begin() + 8, packets[0].begin() + 1032), Bytes(upload.file.begin(), upload.file.begin() + 1024));
  EXPECT_EQ(Compact(ToHex(Bytes(packets[0].begin() + 1032, packets[0].end()))), "9ee0a0e0c0bc0f1ff29d663d1fdf0743");
  ASSERT_EQ(packets[1].size(), 500u);
  EXPECT_EQ(ToHex(Bytes(packets[1].begin(), packets[1].begin() + 8)), "00 01 00 01 01 dc 00 00");
  EXPECT_EQ(Bytes(packets[1].begin() + 8, packets[1].begin() + 484), Bytes(upload.file.begin() + 1024, upload.file.end()));
  EXPECT_EQ(Compact(ToHex(Bytes(packets[1].begin() + 484, packets[1].end()))), "49894e58ab9bc4514328ede5cd8024c4");
  EXPECT_EQ(ToHex(packets[2]), "00 01 00 02");
  ASSERT_EQ(upload.device->statusAtPacket.size(), 3u);
  // After the first block the progress is 1024/1500, that is 68.27%; the 476-byte block brings it
  // to 100.00%.
  EXPECT_EQ(upload.device->statusAtPacket[1], "68.27%\n");
  EXPECT_EQ(upload.device->statusAtPacket[2], "100.00%\n");
  // Plain mode sends no sequence confirmation.
  EXPECT_EQ(upload.device->confirmations, 0);
}

TEST(BlockUpload, SizeMultipleOf1024EndsWithAnEmptyBlock) {
  Upload upload(Pattern(2048));
  FakeController fake(31, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  std::vector<Bytes> packets = Packets(fake.Received(), 0x00010000u);
  // 2048 bytes fill two blocks exactly, so a third, empty block (zero length plus the empty-input
  // digest) still goes before the end word.
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0].size(), 1048u);
  EXPECT_EQ(packets[1].size(), 1048u);
  EXPECT_EQ(Compact(ToHex(packets[2])), "0001000100000000d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ToHex(packets[3]), "00 01 00 02");
  EXPECT_EQ(upload.device->reassembled, upload.file);
  EXPECT_EQ(upload.device->statusAtPacket[2], "100.00%\n");
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);
}

TEST(BlockUpload, EmptyFileIsOneEmptyBlockAtFullProgress) {
  Upload upload(Bytes{});
  FakeController fake(32, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stdoutText, "");
  std::vector<Bytes> packets = Packets(fake.Received(), 0x00010000u);
  // An empty file still sends one empty block, and the progress written is 100.00% rather than a
  // division by a zero size.
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(Compact(ToHex(packets[0])), "0001000100000000d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ToHex(packets[1]), "00 01 00 02");
  ASSERT_EQ(upload.device->statusAtPacket.size(), 2u);
  EXPECT_EQ(upload.device->statusAtPacket[1], "100.00%\n");
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);
}

TEST(BlockUpload, FirmwareAndPatchUseTheirFamilies) {
  struct Case {
    const char* command;
    uint8_t family;
    int n;
  } cases[] = {{"-u", 0x02, 33}, {"-y", 0x0F, 34}};
  for (const Case& c : cases) {
    Upload upload(Pattern(10));
    upload.device->family = c.family;
    FakeController fake(c.n, UploadScript(upload.device));
    KelnetRun run = RunKelnet({c.command, "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
    EXPECT_EQ(run.status, 0) << c.command;
    // The family byte forms bits 16 to 23 of the start word: "-u" gives 0x00020000 and "-y" gives
    // 0x000F0000.
    uint32_t start = uint32_t(c.family) << 16;
    std::vector<Datagram> received = fake.Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].bytes, Word(start));
    std::vector<Bytes> packets = Packets(received, start);
    // 10 bytes make one data block (start | 1) and then the end word (start | 2).
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(Bytes(packets[0].begin(), packets[0].begin() + 4), Word(start | 1));
    EXPECT_EQ(packets[1], Word(start | 2));
    EXPECT_EQ(upload.device->reassembled, upload.file);
  }
}

TEST(BlockUpload, LateStartAcknowledgementsAreAbsorbed) {
  // Three start words are answered at once, as by a Kelbox slower than the
  // handshake's time-out: two answers arrive while block 0 waits for its own.
  Upload upload(Pattern(1500));
  upload.device->gatheredStarts = 3;
  FakeController fake(35, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);
  fake.Received();
  // More than one start word was sent before an answer came, and the extra late answers caused no
  // resend.
  EXPECT_GE(upload.device->startWords, 3);
  EXPECT_EQ(upload.device->reassembled, upload.file);
  EXPECT_EQ(Packets(fake.Received(), 0x00010000u).size(), 3u);  // no packet sent twice
}

TEST(BlockUpload, SequenceModeNumbersPacketsAndIgnoresRepeatedAcknowledgements) {
  // 16*1024+100 bytes make 16 full blocks and one 100-byte block, 17 data packets in all, plus the
  // end packet.
  Upload upload(Pattern(16 * 1024 + 100));
  upload.device->askSequenceMode = true;
  upload.device->gatheredStarts = 3;  // late 80 13 00 01 answers as well
  upload.device->duplicateAckOf = 3;
  FakeController fake(36, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);

  std::vector<Datagram> received = fake.Received();
  // Exactly one sequence confirmation is sent, however many late answers arrive.
  EXPECT_EQ(upload.device->confirmations, 1);
  std::vector<Bytes> packets = Packets(received, 0x00010000u);
  ASSERT_EQ(packets.size(), 18u);  // every packet once: the repeated acknowledgement caused no resend
  std::vector<unsigned> expected;
  // Numbers run from 0 to 15 and wrap to 0 for the 17th block, so the end packet gets 17 mod 16 =
  // 1.
  for (unsigned i = 0; i < 17; ++i) expected.push_back(i % 16);
  expected.push_back(1);  // the end packet
  EXPECT_EQ(upload.device->sequences, expected);
  // The number is carried in the third byte's upper four bits: block 16 shows 00, while the end
  // packet and block 1 show 10.
  EXPECT_EQ(ToHex(packets[16]).substr(0, 11), "00 01 00 01");
  EXPECT_EQ(ToHex(packets[17]), "00 01 10 02");
  EXPECT_EQ(upload.device->reassembled, upload.file);
  EXPECT_TRUE(upload.device->digestsOk);
  // The confirmation goes between the start words and the first block.
  size_t confirmation = 0;
  while (confirmation < received.size() && received[confirmation].bytes != Word(0x00130001u)) ++confirmation;
  // The datagram after the confirmation must be the 1048-byte first block.
  ASSERT_LT(confirmation + 1, received.size());
  EXPECT_EQ(received[confirmation + 1].bytes.size(), 1048u);
}

TEST(BlockUpload, SequenceModeResendsAPacketWhoseAcknowledgementIsLost) {
  Upload upload(Pattern(3000));
  upload.device->askSequenceMode = true;
  upload.device->dropFirstCopyOf = 1;
  FakeController fake(37, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);
  std::vector<Bytes> packets = Packets(fake.Received(), 0x00010000u);
  // 3000 bytes make blocks of 1024, 1024 and 952 plus the end packet; losing block 1's first
  // acknowledgement adds one resend.
  ASSERT_EQ(packets.size(), 5u);  // blocks 0, 1, 1 again, 2, end
  EXPECT_EQ(packets[1], packets[2]);
  // The resend carries the same bytes, including sequence number 1.
  EXPECT_EQ(ToHex(packets[1]).substr(0, 11), "00 01 10 01");
  EXPECT_EQ(upload.device->reassembled, upload.file);
}

TEST(BlockUpload, SequenceModeGivesUpAfterSixSends) {
  Upload upload(Pattern(3000));
  upload.device->askSequenceMode = true;
  upload.device->wrongRepliesTo = 1;
  upload.device->wrongReply = HexBytes("80 01 30 01");  // an acknowledgement with a foreign number
  FakeController fake(38, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kError);
  std::vector<Bytes> packets = Packets(fake.Received(), 0x00010000u);
  // A reply carrying another sequence number does not count as an acknowledgement, so block 1 is
  // sent six times in all before the tool gives up with exit status 255.
  ASSERT_EQ(packets.size(), 7u);  // block 0, then block 1 six times
  for (size_t i = 2; i < packets.size(); ++i) EXPECT_EQ(packets[i], packets[1]);
}

TEST(BlockUpload, PlainModeFailsAtTheFirstWrongAcknowledgement) {
  Upload upload(Pattern(3000));
  upload.device->wrongRepliesTo = 0;
  // In plain mode a wrong reply ends the upload after the first block, with no resend.
  upload.device->wrongReply = HexBytes("80 01 10 01");
  FakeController fake(39, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kError);
  EXPECT_EQ(Packets(fake.Received(), 0x00010000u).size(), 1u);
}

// A missing file and a folder have no size; a file the user may not read
// has one, and its open fails. Nothing is sent.
TEST(BlockUpload, LocalFileProblems) {
  // The fake controller never answers, and none of these runs should reach it.
  FakeController fake(40, Silent());
  TempDir dir;
  std::filesystem::create_directory(dir.File("folder"));
  for (const std::string name : {"nosuch.bin", "folder"}) {
    KelnetRun run = RunKelnet({"-c", name, fake.Address()}, dir.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "Die Groesse von " + name + " konnte nicht ermittelt werden!\n");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kError);
  }
  // A root process could read a mode-0 file anyway, so these runs go through an ordinary user.
  const OrdinaryUser user;
  // Created under /tmp so that the ordinary user can reach the folder.
  TempDir shared("/tmp");
  ::chmod(shared.path().c_str(), 0777);  // the user writes the status file here
  WriteFile(shared.File("locked.bin"), "abc");
  ::chmod(shared.File("locked.bin").c_str(), 0);
  for (const std::string command : {"-c", "-u", "-y"}) {
    // The open fails the same way for all three upload commands.
    KelnetRun run = user.Run({command, "locked.bin", fake.Address()}, shared.path(), fake.Address());
    EXPECT_EQ(run.stdoutText, "Fehler beim Oeffnen von locked.bin!\n") << command;
    EXPECT_EQ(run.status, 255) << command;
    EXPECT_EQ(ReadFile(shared.File("kelnet.out")), kError) << command;
  }
  // None of the five failing runs sent a datagram.
  EXPECT_TRUE(fake.Received().empty());
}

// A regular file whose reading fails once it is open (/proc/self/mem reads
// with an error from its start) is named, as a file that cannot be opened.
TEST(BlockUpload, FileThatCannotBeReadIsNamed) {
  Upload upload(Pattern(10));
  FakeController fake(43, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "/proc/self/mem", fake.Address()}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.stdoutText, "Fehler beim Lesen von /proc/self/mem!\n");
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kError);
}

TEST(BlockUpload, ProgramFileArrivesByteIdentical) {
  // Text records with line ends, umlauts and every byte value: opaque bytes.
  std::string program = "KELBOX-PROGRAMM\r\nOBJ:0x0001\r\nNAME:Sch\xE4tzwert\r\n";
  // 7 and 256 share no factor, so the first 256 appended bytes take every byte value once.
  for (int i = 0; i < 5000; ++i) program += char((i * 7 + 3) % 256);
  Bytes content(program.begin(), program.end());
  Upload upload(content);
  FakeController fake(41, UploadScript(upload.device));
  KelnetRun run = RunKelnet({"-c", "data.bin", fake.Address(), "0"}, upload.dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(upload.dir.File("kelnet.out")), kOk);
  fake.Received();
  EXPECT_TRUE(upload.device->ended);
  EXPECT_TRUE(upload.device->digestsOk);
  // The reassembled bytes must match the input exactly, including line ends and high bytes.
  EXPECT_EQ(upload.device->reassembled, content);
}

TEST(BlockUpload, ProgramFileWrittenByKelcompArrivesByteIdentical) {
  TempDir dir;
  // The whole example: the configuration reads its ETS export and macro library.
  std::filesystem::copy(KELBOX_SOURCE_DIR "/examples", dir.path(), std::filesystem::copy_options::recursive);
  // The program file is produced by the real compiler binary from the copied example
  // configuration.
  RunProgram(KELCOMP_BINARY, {"--config", "house.cfg", "--output", "house.kel"}, dir.path(), "127.0.0.42");
  // Without the compiled file there is nothing to upload, so the test stops here.
  ASSERT_TRUE(FileExists(dir.File("house.kel"))) << "kelcomp wrote no program file";
  std::string program = ReadFile(dir.File("house.kel"));
  auto device = std::make_shared<UploadDevice>();
  device->statusPath = dir.File("kelnet.out");
  FakeController fake(42, UploadScript(device));
  KelnetRun run = RunKelnet({"-c", "house.kel", fake.Address()}, dir.path(), fake.Address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir.File("kelnet.out")), kOk);
  fake.Received();
  EXPECT_TRUE(device->ended);
  // The controller must receive the compiler's output unchanged, byte for byte.
  EXPECT_EQ(device->reassembled, Bytes(program.begin(), program.end()));
}

}  // namespace
