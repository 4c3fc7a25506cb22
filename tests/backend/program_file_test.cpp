/*
 * Tests the output writers: program file records, web records, the memory-usage line, the
 * predefined-variable list, and the debug, event-log and assignment tables. Each test points
 * gSettings.workDir at a fresh temporary directory and reads the written files back. Capture runs
 * a writer and returns its status and console output. Failure cases check that a file already in
 * place keeps its content and that no other file is left behind.
 */
#include "backend/program_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "backend/backend_test_support.h"
#include "backend/kelbench_tables.h"
#include "backend/object_numbers.h"
#include "backend/predefined_list.h"

using namespace backend_test;

namespace {

// Files opened with false in these tests begin with this header; the event and assignment files,
// opened with true, do not.
const char kHeader[] = "#\n# Eib-Configuration by Kelcomp v2.312 (Windows Win32 Version)\n#\n";
// Written after the header and any web records, before the object records.
const char kDefaultRecords[] =
    "LOG:1\nBRK:20\nRFM:250\nRFR:15\nPRR:60000\nXWS:1\n# \nIFT:0x00\nLNG:11.07\nLAT:49.68\n"
    "TTO:150\n";

class WritersTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    dir = MakeTempDir();
    gSettings.workDir = dir;
  }

  SProgramObject* Make(int kind, const std::string& name, int bitLength, int dataType) {
    owned.push_back(std::make_unique<SProgramObject>());
    SProgramObject* o = owned.back().get();
    o->kind = kind;
    o->name = name;
    o->bitLength = bitLength;
    o->dataType = dataType;
    return o;
  }

  // The objects of "a = 1": the constant 0, the constant 1 and the variable a.
  ProgramObjectVector SmallProgram() {
    SProgramObject* zero = Make(kKindConstant, "0", 4, 2);
    zero->value = "0";
    SProgramObject* one = Make(kKindConstant, "1", 4, 2);
    one->value = "1";
    SProgramObject* a = Make(kKindVariable, "a", 4, 2);
    a->text = "a";
    a->inputs = {one};
    one->dependents = {a};
    ProgramObjectVector objects = {zero, one, a};
    NumberObjects(objects);
    return objects;
  }

  // Writes the program file "prog.txt" as main does.
  SRun WriteProgram(const ProgramObjectVector& objects,
                    const std::vector<std::string>& web = {}) {
    return Capture([&] {
      COutputFile file;
      OpenOutputFile("prog.txt", file, false);
      WriteWebServerRecords(web, file);
      WriteProgramRecords(objects, file);
      CloseOutputFile(file);
    });
  }

  std::string dir;
  std::vector<std::unique_ptr<SProgramObject>> owned;
};

TEST_F(WritersTest, ProgramFile) {
  SRun run = WriteProgram(SmallProgram());
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out,
            " Datei: \"prog.txt\" wurde geschrieben\n\n Speicher-Auslastung Kelbox "
            "0.00459 %.");
  // Each object gets a block. The 1's dependent a shows as DEP:0x0002 and a's input as INP:0x0001,
  // and the constants' values follow DEF.
  EXPECT_EQ(ReadFile(dir + "prog.txt"),
            std::string(kHeader) + kDefaultRecords +
                "\n\nOBJ:0x0000\nNAM:0\nTYP:0x0006\nLEN:0x0004\nCAL:0x0002\nDEF:0"
                "\n\nOBJ:0x0001\nNAM:1\nTYP:0x0006\nLEN:0x0004\nCAL:0x0002\nDEP:0x0002\nDEF:1"
                "\n\nOBJ:0x0002\nNAM:a\nTYP:0x001a\nLEN:0x0004\nCAL:0x0002\nINP:0x0001\n");
}

TEST_F(WritersTest, WebRecordsAndAnEmptyObjectList) {
  gSettings.lanLogging = false;
  WriteProgram({}, {"WEB:1", "WEB:2"});
  // kDefaultRecords + 6 skips the six characters of "LOG:1\n", the record that lanLogging false
  // leaves out. The web records come before the defaults.
  EXPECT_EQ(ReadFile(dir + "prog.txt"),
            std::string(kHeader) + "\nWEB:1\nWEB:2\n\n" + (kDefaultRecords + 6) + "\n");
}

TEST_F(WritersTest, ObjectNumbersAreFourHexDigits) {
  SProgramObject* c = Make(kKindConstant, "7", 4, 2);
  // Eleven copies of one object without NumberObjects: the OBJ numbers still follow list position,
  // in lowercase hex, and the file ends on the last block's CAL line.
  ProgramObjectVector objects(11, c);
  WriteProgram(objects);
  std::string file = ReadFile(dir + "prog.txt");
  EXPECT_NE(file.find("\nCAL:0x0002\n\nOBJ:0x0009\nNAM:7\n"), std::string::npos);
  EXPECT_NE(file.find("\nCAL:0x0002\n\nOBJ:0x000a\nNAM:7\n"), std::string::npos);
  const std::string end = "LEN:0x0004\nCAL:0x0002\n";
  EXPECT_EQ(file.substr(file.size() - end.size()), end);
}

TEST_F(WritersTest, MemoryUsageLine) {
  SProgramObject* c = Make(kKindConstant, "7", 4, 2);
  // The shares fit count × 100 / 65364 printed with three significant digits in a five-wide field:
  // 1000 gives 1.53, 654 gives 1 and 65364 gives 100.
  const std::pair<size_t, const char*> cases[] = {
      {1000, " 1.53"}, {654, "    1"}, {65364, "  100"}, {1, "0.00153"}};
  for (const auto& c2 : cases) {
    SRun run = WriteProgram(ProgramObjectVector(c2.first, c));
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.out.substr(run.out.find("Kelbox ") + 7), std::string(c2.second) + " %.");
  }
}

TEST_F(WritersTest, TooManyObjectsKeepThePreviousFile) {
  WriteFile(dir + "prog.txt", "previous");
  SProgramObject* c = Make(kKindConstant, "7", 4, 2);
  // One object more than the 65364 that make 100 %. The write message still appears, then status
  // 29, but prog.txt keeps its old content and no other file is left.
  SRun run = WriteProgram(ProgramObjectVector(65365, c));
  EXPECT_EQ(run.status, 29);
  EXPECT_EQ(run.out,
            " Datei: \"prog.txt\" wurde geschrieben\n\n \n!! Anwendungsfehler !!\n  Eibprogramm "
            "\xFC" "bersteigt die maximale Anzahl der Objekte\n EC:29\n\n Kelcomp wurde mit Fehler "
            "beendet.\n");
  EXPECT_EQ(ReadFile(dir + "prog.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(WritersTest, RefusedSettingKeepsThePreviousFile) {
  WriteFile(dir + "prog.txt", "previous");
  // This setting is refused with status 92, and again the existing file is untouched.
  gSettings.ntp = {"2"};
  EXPECT_EQ(WriteProgram(SmallProgram()).status, 92);
  EXPECT_EQ(ReadFile(dir + "prog.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "prog.txt");
}

TEST_F(WritersTest, StreamThatIsNotOpen) {
  COutputFile closed;
  ProgramObjectVector none;
  // The unary + turns each captureless lambda into a function pointer so the braced list has one
  // element type.
  for (auto write : {+[](COutputFile& f) { WriteWebServerRecords({"x"}, f); },
                     +[](COutputFile& f) { WriteProgramRecords({}, f); },
                     +[](COutputFile& f) { WriteDebugTable({}, f); },
                     +[](COutputFile& f) { WriteEventLogTable({}, f); },
                     +[](COutputFile& f) { WriteAssignmentTable({}, f); }}) {
    // Each writer checks its stream is open: a default-constructed COutputFile gives status 8 and
    // this 41-character message start.
    SRun run = Capture([&] { write(closed); });
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(run.out.substr(0, 41), "Datei konnte nicht angelegt werden\n\nEC:8\n");
  }
}

TEST_F(WritersTest, KelbenchTables) {
  SProgramObject* address = Make(kKindGroupAddress, "\"Licht\"", 1, 1);
  address->Extras().attributes["Adresse"] = "1/2/3";
  SProgramObject* input = Make(kKindInput, "input", 1, 1);
  input->inputs = {address};
  input->text = "input(\"Licht\")";
  SProgramObject* hidden = Make(kKindVariable, "$x_1", 1, 1);
  SProgramObject* variable = Make(kKindVariable, "Licht_an", 1, 1);
  variable->text = "Licht_an";
  SProgramObject* other = Make(kKindInput, "input", 5, 4);
  other->inputs = {address};
  // Numbers come from position. The address (0) and $x_1 (1) are absent from both tables, and each
  // input() is listed under its address's name. In this case the event table holds the two objects
  // with text, then the fixed event sources.
  ProgramObjectVector objects = {address, hidden, input, variable, other};

  SRun run = Capture([&] {
    COutputFile debug;
    OpenOutputFile("dbg.txt", debug, false);
    WriteDebugTable(objects, debug);
    CloseOutputFile(debug);
    COutputFile events;
    OpenOutputFile("ev.txt", events, true);
    WriteEventLogTable(objects, events);
    CloseOutputFile(events);
    COutputFile assignments;
    OpenOutputFile("tmpAssign.txt", assignments, true);
    WriteAssignmentTable(objects, assignments);
    CloseOutputFile(assignments);
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(ReadFile(dir + "dbg.txt"),
            std::string(kHeader) + "\"Licht\"\t0x0002\nLicht_an\t0x0003\n\"Licht\"\t0x0004\n");
  EXPECT_EQ(ReadFile(dir + "ev.txt"),
            "0002\tinput(\"Licht\")\n0003\tLicht_an\nfff9\tSonnenstandberechnung\n"
            "fffa\tWeb Schnittstelle\nfffb\tUDP/TCP Schnittstelle\nfffc\tZeitschaltuhren\n"
            "fffd\tPr\xE4zisionstimer\nfffe\tKNX Schnittstelle\n");
  // One entry for each input() of the address, carrying that input's bit length and data type.
  EXPECT_EQ(ReadFile(dir + "tmpAssign.txt"),
            "2563 { {\"Licht\"} \t0x0001 \t0x0001 } 2563 { {\"Licht\"} \t0x0005 \t0x0004 } ");
}

TEST_F(WritersTest, EventSourcesInEnglish) {
  // With the English catalog only the fixed event sources are written, as no objects are given.
  LoadEnglishCatalog(gCatalog, "usa");
  Capture([&] {
    COutputFile events;
    OpenOutputFile("ev.txt", events, true);
    WriteEventLogTable({}, events);
    CloseOutputFile(events);
  });
  EXPECT_EQ(ReadFile(dir + "ev.txt"),
            "fff9\tSun data calculation\nfffa\tWeb Interface\nfffb\tUDP/TCP Interface\n"
            "fffc\tTimer\nfffd\tPrecison timer\nfffe\tKNX Interface\n");
}

TEST_F(WritersTest, PredefinedVariableList) {
  SRun run = Capture([&] {
    // Name and value are the first two non-empty pieces between '=' signs: "EIN==1b01=" gives EIN
    // and 1b01, and "N=A=B" gives N and A.
    WritePredefinedVariableList("pre.txt", {"PI=3.141592653590f32", "EIN==1b01=", "N=A=B",
                                            "KelcompVersion=2.312f32"});
  });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, " Datei: \"pre.txt\" wurde geschrieben");
  EXPECT_EQ(ReadFile(dir + "pre.txt"),
            "#\n# Eib-ETS3 Predefined Variables included in Kelcomp v2.312 (Windows Win32 "
            "Version)\n#\n# Name \t Value\nPI\t3.141592653590f32\nEIN\t1b01\nN\tA\n"
            "KelcompVersion\t2.312f32\n");
}

TEST_F(WritersTest, PredefinedVariableListFailures) {
  WriteFile(dir + "pre.txt", "previous");
  // Each bad entry has fewer than two non-empty pieces. One bad entry after a good one fails the
  // whole list with 122, and pre.txt keeps its old content.
  for (const char* bad : {"NAME=", "=VALUE", "==", ""}) {
    SRun run = Capture([&] { WritePredefinedVariableList("pre.txt", {"A=1", bad}); });
    EXPECT_EQ(run.status, 122) << bad;
  }
  EXPECT_EQ(ReadFile(dir + "pre.txt"), "previous");
  EXPECT_EQ(ListDir(dir), "pre.txt");

  LoadEnglishCatalog(gCatalog, "usa");
  // A work directory that does not exist makes the write fail with status 8 and, under the English
  // catalog, this message.
  gSettings.workDir = dir + "missing/";
  SRun run = Capture([&] { WritePredefinedVariableList("pre.txt", {"A=1"}); });
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out.substr(0, run.out.find("\nEC:8")),
            "File: " + dir + "missing/pre.txt could not be saved\n");
}

}  // namespace
