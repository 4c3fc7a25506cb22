/*
 * Tests FormatProgramObject, which writes one program object either as newline-led records (NAM,
 * TYP, AUS, GTE, LEN, CAL, DEP, INP, DEF, IRD) or as a table row, and
 * SProgramObject::GroupAddress, which reads an address from the "Adresse" attribute or from a
 * typed literal name. Dependents, inputs and gates are written as their numbers in
 * gObjectNumberMap, so each test builds its objects through Make and enters the numbers it needs.
 * Failures that end the program are run under Capture, and the test reads the exit status and
 * output from the result.
 */
#include "backend/object_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "backend/backend_test_support.h"
#include "backend/object_numbers.h"
#include "language/data_types.h"

using namespace backend_test;

namespace {

class ObjectRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    // The number map is global and Make writes into it, so it is cleared before each test to keep
    // one test's numbers out of the next.
    gObjectNumberMap.clear();
  }

  // A new object; `number` >= 0 enters it into the number map.
  SProgramObject* Make(int kind, int number = -1, int bitLength = 0, int dataType = 0) {
    // Each object lives behind a unique_ptr, so its address stays fixed while owned grows. The
    // number map and the links between objects hold these raw pointers.
    owned.push_back(std::make_unique<SProgramObject>());
    SProgramObject* o = owned.back().get();
    o->kind = kind;
    o->bitLength = bitLength;
    o->dataType = dataType;
    // A negative number leaves the object unnumbered. InternalErrors relies on this to make gates
    // and inputs without numbers fail.
    if (number >= 0) gObjectNumberMap[o] = static_cast<unsigned>(number);
    return o;
  }

  SProgramObject* Address(const std::string& name, const std::string& address, int number = -1) {
    // A group address object with bit length 1 and data type 1. Its address text goes into the
    // attribute that GroupAddress parses.
    SProgramObject* o = Make(kKindGroupAddress, number, 1, 1);
    o->name = name;
    o->Extras().attributes["Adresse"] = address;
    return o;
  }

  // Program records ignore the third argument, so 0 is passed. Table rows print it, as in
  // TableRows where 42 comes out as 0x002a.
  std::string Records(SProgramObject* o) { return FormatProgramObject(o, kFormatProgramRecords, 0); }

  std::vector<std::unique_ptr<SProgramObject>> owned;
};

// The expected output shows the record order TYP, LEN, CAL, DEP, INP, with the kind as four hex
// digits. Without developer mode the text is not written, and an empty name writes no NAM record.
TEST_F(ObjectRecordsTest, OperatorBlock) {
  SProgramObject* o = Make(kKindAnd, 1, 1, 1);
  o->inputs = {Make(kKindVariable, 5, 1, 1), Make(kKindVariable, 6, 1, 1)};
  o->dependents = {Make(kKindVariable, 9, 1, 1)};
  o->text = "a and b";
  EXPECT_EQ(Records(o),
            "\nTYP:0x0010\nLEN:0x0001\nCAL:0x0001\nDEP:0x0009\nINP:0x0005\nINP:0x0006");
}

// A group address writes its quoted name, LEN 0x0005 and CAL 0x0002 despite its own bit length of
// 1, and DEF as the address in five decimal digits: 1/2/3 is 1*2048 + 2*256 + 3 = 2563. IRD
// follows because initialRead is set, and no AUS record appears even in developer mode.
TEST_F(ObjectRecordsTest, GroupAddressBlock) {
  SProgramObject* o = Address("\"Licht Haus\"", "1/2/3");
  o->dependents = {Make(kKindVariable, 0x12)};
  o->initialRead = true;
  o->text = "ignored";
  o->inputs = {Make(kKindVariable)};  // neither written nor checked
  gSettings.developerMode = true;
  EXPECT_EQ(Records(o),
            "\nNAM:\"Licht Haus\"\nTYP:0x0033\nLEN:0x0005\nCAL:0x0002\nDEP:0x0012\nDEF:02563"
            "\nIRD:1");
}

// Outside developer mode an operator writes NAM only for a long text, whatever its name. A
// variable always writes its name here.
TEST_F(ObjectRecordsTest, NameRecordAndDeveloperMode) {
  SProgramObject* o = Make(kKindOr, -1, 1, 1);
  o->name = "or";
  o->text = std::string(32, 'x');
  // A text of exactly 32 characters still writes no NAM record.
  EXPECT_EQ(Records(o), "\nTYP:0x0011\nLEN:0x0001\nCAL:0x0001");
  o->text = "abcdefghijklmnopqrstuvwxyz0123456";  // 33 characters
  // A 33-character text is cut to its first 30 characters plus "..", giving a 32-character name.
  EXPECT_EQ(Records(o), "\nNAM:abcdefghijklmnopqrstuvwxyz0123..\nTYP:0x0011\nLEN:0x0001\nCAL:0x0001");
  gSettings.developerMode = true;
  o->text = "a or b";
  // In developer mode the name becomes NAM and the text is written as AUS, directly after TYP.
  EXPECT_EQ(Records(o), "\nNAM:or\nTYP:0x0011\nAUS:a or b\nLEN:0x0001\nCAL:0x0001");
  gSettings.developerMode = false;
  SProgramObject* v = Make(kKindVariable, -1, 4, 2);
  v->name = "zaehler";
  EXPECT_EQ(Records(v), "\nNAM:zaehler\nTYP:0x001a\nLEN:0x0004\nCAL:0x0002");
}

TEST_F(ObjectRecordsTest, GateLengthAndTypeRecords) {
  // Kind 46 with kBitLenNoValue writes LEN 0x0004 and CAL 0x0002. The gate's number is written as
  // GTE, between TYP and LEN.
  SProgramObject* write = Make(46, -1, NEibHelfer::kBitLenNoValue, 0);
  write->gate = Make(kKindIf, 0x21);
  EXPECT_EQ(Records(write), "\nTYP:0x002e\nGTE:0x0021\nLEN:0x0004\nCAL:0x0002");
  EXPECT_EQ(Records(Make(kKindPlus, -1, 4, 0)), "\nTYP:0x0017\nLEN:0x0004\nCAL:0x0002");
  // Bit length 0 with data type 0 writes zero for both LEN and CAL.
  EXPECT_EQ(Records(Make(kKindPlus, -1, 0, 0)), "\nTYP:0x0017\nLEN:0x0000\nCAL:0x0000");
}

// A dependent that also appears in Extras().branches is dropped, and the remaining dependents keep
// their order.
TEST_F(ObjectRecordsTest, DependentsInTheBranchListAreLeftOut) {
  SProgramObject* o = Make(kKindLess, -1, 1, 1);
  SProgramObject* a = Make(kKindVariable, 3);
  SProgramObject* branch = Make(kKindIf, 4);
  SProgramObject* b = Make(kKindVariable, 5);
  o->dependents = {a, branch, b};
  o->Extras().branches = {branch};
  EXPECT_EQ(Records(o), "\nTYP:0x0015\nLEN:0x0001\nCAL:0x0001\nDEP:0x0003\nDEP:0x0005");
}

// A condition that many ifs test: its branch list is as long as its
// dependents list (read through a set from 17 branches on).
TEST_F(ObjectRecordsTest, DependentsInALongBranchListAreLeftOut) {
  // The counts 16 and 17 sit on either side of the point where the branch list is searched through
  // a set.
  for (int ifs : {1, 16, 17, 40}) {
    SProgramObject* o = Make(kKindLess, -1, 1, 1);
    std::string expected = "\nTYP:0x0015\nLEN:0x0001\nCAL:0x0001";
    std::vector<SProgramObject*> branches;
    for (int i = 0; i < ifs; ++i) {
      SProgramObject* branch = Make(kKindIf, 0x100 + i);
      SProgramObject* other = Make(kKindVariable, 0x200 + i);
      o->dependents.push_back(other);
      o->dependents.push_back(branch);
      char dep[16];
      // Only the variable numbered 0x200+i is expected, in dependents order. Its paired if is left
      // out because it is in the branch list.
      std::snprintf(dep, sizeof dep, "\nDEP:0x%04x", 0x200 + i);
      expected += dep;
      branches.insert(branches.begin(), branch);
    }
    branches.push_back(Make(kKindIf, 0x300));  // an if that is no dependent
    // The branch list runs in reverse dependents order and holds one extra if, so a match must not
    // rely on position or on equal length.
    o->Extras().branches = branches;
    EXPECT_EQ(Records(o), expected) << ifs << " ifs";
  }
}

// One expected DEF outcome for an object of the given kind, size, type, name and value.
struct SDefCase {
  int kind;
  int bitLength;
  int dataType;
  std::string name;
  std::string value;
  std::string def;  // empty: no DEF record
};

TEST_F(ObjectRecordsTest, DefinitionRecord) {
  // Rows that each show a rule. Integer and bool suffixes such as u08, U08 and b01 are dropped, as
  // is f32. Floats are printed to at most 20 significant digits without trailing zeros, so
  // 3.141592653590 becomes 3.14159265359. $-quoted strings lose their quotes and any suffix. An
  // empty value writes no DEF, and neither does a variable holding a float.
  const SDefCase cases[] = {
      {kKindConstant, 5, 4, "12.5", "12.5", "12.5"},
      {kKindVariable, 5, 4, "x", "12.5", ""},
      {kKindConstant, 4, 2, "255u08", "255u08", "255"},
      {kKindVariable, 4, 2, "x", "255u08", "255"},
      {kKindConstant, 1, 1, "1b01", "1b01", "1"},
      {kKindConstant, 7, 4, "3.25f32", "3.25f32", "3.25"},
      {kKindConstant, 7, 4, "0.1f32", "0.1f32", "0.1"},
      {kKindConstant, 7, 4, "PI", "3.141592653590f32", "3.14159265359"},
      {kKindConstant, 7, 4, "x", "3.14159265358979323846f32", "3.1415926535897932385"},
      {kKindConstant, 12, 6, "$Hallo$", "$Hallo$", "Hallo"},
      {kKindConstant, 11, 6, "$Hallo$c14", "$Hallo$c14", "Hallo"},
      {kKindConstant, 4, 2, "7", "7", "7"},
      {kKindVariable, 4, 2, "x", "7", "7"},
      {kKindConstant, 4, 2, "x", "", ""},
      // Values written with an exponent carry no type suffix.
      {kKindConstant, 7, 4, "1e-2", "1e-2", "1e-2"},
      {kKindConstant, 7, 4, "1e+02", "1e+02", "1e+02"},
      {kKindConstant, 7, 4, "1.5e3", "1.5e3", "1.5e3"},
      {kKindVariable, 7, 4, "x", "1e-2", ""},
      // 20 digits show the long double nearest to 0.01.
      {kKindConstant, 7, 4, "1e-2f32", "1e-2f32", "0.0099999999999999999998"},
      {kKindConstant, 4, 2, "255U08", "255U08", "255"},
  };
  for (const SDefCase& c : cases) {
    SProgramObject* o = Make(c.kind, -1, c.bitLength, c.dataType);
    o->name = c.name;
    o->value = c.value;
    std::string records = Records(o);
    // DEF is taken to be the last record: everything from it to the end must equal the expected
    // record.
    size_t at = records.find("\nDEF:");
    if (c.def.empty()) {
      EXPECT_EQ(at, std::string::npos) << c.value;
    } else {
      EXPECT_EQ(records.substr(at), "\nDEF:" + c.def) << c.value;
    }
  }
}

TEST_F(ObjectRecordsTest, GroupAddressValues) {
  // Address parsing skips empty parts and a leading slash, accepts leading blanks and a plus sign,
  // and ignores text after the third number. So "/1//2/3", " +1/2/3x" and "1/2/3/4" all give 2563,
  // and 31/7/255 gives the top value 65535.
  const std::pair<std::string, unsigned> cases[] = {
      {"1/2/3", 2563}, {"31/7/255", 65535}, {"0/0/1", 1},
      {"1/2/3/4", 2563}, {"/1//2/3", 2563}, {" +1/2/3x", 2563}, {"1/2/3x4", 2563},
  };
  for (const auto& c : cases) EXPECT_EQ(Address("\"a\"", c.first)->GroupAddress(), c.second);
  // The DEF record pads 1 to five digits as 00001.
  EXPECT_NE(Records(Address("\"a\"", "0/0/1")).find("\nDEF:00001"), std::string::npos);
  // An object that is not a group address reads as 0x10000, one past the largest 16-bit address.
  EXPECT_EQ(Make(kKindVariable)->GroupAddress(), 0x10000u);
  SProgramObject* literal = Make(kKindGroupAddress);
  // Typed literals: the address stands between the runs of apostrophes.
  for (const char* name : {"'1/2/3'u08", "''1/2/3''b01", "'''1/2/3'b01"}) {
    literal->name = name;
    EXPECT_EQ(literal->GroupAddress(), 2563u) << name;
  }
  // A typed literal reaches the top address too: 31*2048 + 7*256 + 255 = 65535.
  literal->name = "'31/7/255'u16";
  EXPECT_EQ(literal->GroupAddress(), 65535u);
}

TEST_F(ObjectRecordsTest, MalformedGroupAddressesEndTheRun) {
  // Parts beyond their fields, or without a number to read, would alias
  // another address.
  for (const char* text : {"1/2", "//", "1/9/300", "32/0/0", "0/8/0", "0/0/256", "-1/0/0",
                           "0/0/99999999999999999999", "x/y/z", "1/0/x", "a/0/0", "1/b/0",
                           "\"1/0/0\"", "\xEF\xBC\x91/0/0", "1/-/0", "1/ /0"}) {
    SProgramObject* o = Address("\"Licht\"", text);
    // Each malformed text exits with status 9 and a message that shows the object's name between >
    // and <.
    SRun run = Capture([&] { o->GroupAddress(); });
    EXPECT_EQ(run.status, 9);
    EXPECT_EQ(run.out,
              "EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version:>\"Licht\"<\nID:9\n "
              "Kelcomp wurde mit Fehler beendet.\n");
  }
  SProgramObject* literal = Make(kKindGroupAddress);
  // For a literal, the message shows the whole name, apostrophes and suffix included.
  literal->name = "''1/9/300''b01";
  SRun run = Capture([&] { literal->GroupAddress(); });
  EXPECT_EQ(run.status, 9);
  EXPECT_EQ(run.out.substr(0, run.out.find('<') + 1),
            "EIB-Adresse fehlerhaft importiert oder falsche ETS3 Version:>''1/9/300''b01<");
  SProgramObject* unnamed = Make(kKindGroupAddress);
  // A name made only of apostrophes holds no address text and exits with a different status, 114.
  unnamed->name = "''";
  EXPECT_EQ(Capture([&] { unnamed->GroupAddress(); }).status, 114);
}

TEST_F(ObjectRecordsTest, InternalErrors) {
  // Status 102 is expected for a gate without a number, for a null dependent and for an input
  // without a number. Status 117 is expected for kinds 0 and 0xffff, and 129 for a string constant
  // that is only one "$".
  SProgramObject* gated = Make(kKindPlus, -1, 4, 2);
  gated->gate = Make(kKindIf);  // no number
  EXPECT_EQ(Capture([&] { Records(gated); }).status, 102);
  SProgramObject* nullDependent = Make(kKindPlus, -1, 4, 2);
  nullDependent->dependents = {nullptr};
  EXPECT_EQ(Capture([&] { Records(nullDependent); }).status, 102);
  SProgramObject* unnumberedInput = Make(kKindPlus, -1, 4, 2);
  unnumberedInput->inputs = {Make(kKindVariable, -1, 4, 2)};
  EXPECT_EQ(Capture([&] { Records(unnumberedInput); }).status, 102);
  EXPECT_EQ(Capture([&] { Records(Make(0)); }).status, 117);
  EXPECT_EQ(Capture([&] { Records(Make(0xffff)); }).status, 117);
  SProgramObject* shortString = Make(kKindConstant, -1, 12, 6);
  shortString->name = "$";
  shortString->value = "$";
  EXPECT_EQ(Capture([&] { Records(shortString); }).status, 129);
}

TEST_F(ObjectRecordsTest, InputWithoutValue) {
  // The kind-46 object gets number 7 so that, where it is accepted, it can be written as
  // INP:0x0007.
  SProgramObject* write = Make(46, 7, NEibHelfer::kBitLenNoValue, 0);
  write->name = "write";
  SProgramObject* o = Make(kKindPlus, -1, 4, 2);
  o->text = "x+write(a,1)";
  o->inputs = {write};
  // An input with kBitLenNoValue under a plus exits with status 28. The message quotes the
  // expression text and the input's name.
  SRun run = Capture([&] { Records(o); });
  EXPECT_EQ(run.status, 28);
  EXPECT_EQ(run.out,
            "\n \n!! Anwendungsfehler !!\n  Funktion oder Ausdruck hat keinen R\xFC" "ckgabewert: "
            "x+write(a,1) <=write\n EC:28\n\n Kelcomp wurde mit Fehler beendet.\n");
  SProgramObject* messageOut = Make(kKindMessageOut, -1, 4, 2);
  messageOut->inputs = {write};
  // Under a message-out object the same input is accepted and written as an ordinary INP record.
  EXPECT_EQ(Records(messageOut), "\nTYP:0x000f\nLEN:0x0004\nCAL:0x0002\nINP:0x0007");
}

TEST_F(ObjectRecordsTest, UntypedInputThatIsNoAddress) {
  // A variable with data type 0 that is no address. Using it as an input of a plus exits with
  // status 30, and the message quotes the user's text.
  SProgramObject* untyped = Make(kKindVariable, 3, 4, 0);
  SProgramObject* o = Make(kKindPlus, -1, 4, 2);
  o->text = "x+1";
  o->inputs = {untyped};
  SRun run = Capture([&] { Records(o); });
  EXPECT_EQ(run.status, 30);
  EXPECT_NE(run.out.find("  Datentyp der Adresse konnte nicht vollst\xE4ndig importiert werden. "
                         "Bitte erg\xE4nzen.\n  in x+1\n EC:30\n"),
            std::string::npos);
  // Untyped addresses pass, and so do internal objects and input() objects.
  o->inputs = {Address("\"a\"", "1/1/1", 4)};
  // The address is built with data type 1 and then set to 0 here, so that only the data type
  // differs from the passing case.
  o->inputs[0]->dataType = 0;
  EXPECT_EQ(Capture([&] { Records(o); }).status, -1);
  o->inputs = {untyped};
  o->name = "$x_1";
  EXPECT_EQ(Capture([&] { Records(o); }).status, -1);
  SProgramObject* input = Make(kKindInput, -1, 4, 2);
  input->inputs = {untyped};
  EXPECT_EQ(Capture([&] { Records(input); }).status, -1);
}

TEST_F(ObjectRecordsTest, TableRows) {
  SProgramObject* variable = Make(kKindVariable);
  variable->name = "Temperatur";
  variable->text = "Temperatur > 20";
  // A debug row is the name, a tab and the third argument as 0x plus four hex digits. An event-log
  // row is four hex digits, a tab and the text. A variable writes no assignment entry.
  EXPECT_EQ(FormatProgramObject(variable, kFormatDebugRow, 42), "Temperatur\t0x002a\n");
  EXPECT_EQ(FormatProgramObject(variable, kFormatEventLogRow, 42), "002a\tTemperatur > 20\n");
  EXPECT_EQ(FormatProgramObject(variable, kFormatAssignmentEntry, 42), "");
  // Names such as "$x_3" and "comobject" are left out of the debug table.
  for (const char* hidden : {"$x_3", "comobject"}) {
    variable->name = hidden;
    EXPECT_EQ(FormatProgramObject(variable, kFormatDebugRow, 1), "");
  }

  SProgramObject* address = Address("\"Licht Haus\"", "1/2/3");
  SProgramObject* input = Make(kKindInput, -1, 1, 1);
  input->inputs = {address};
  // An input object's debug row shows the name of its address input. Its assignment entry gives
  // the address in decimal (2563), the name in braces, then the number twice in hex.
  EXPECT_EQ(FormatProgramObject(input, kFormatDebugRow, 0x1234), "\"Licht Haus\"\t0x1234\n");
  EXPECT_EQ(FormatProgramObject(input, kFormatEventLogRow, 1), "");
  EXPECT_EQ(FormatProgramObject(input, kFormatAssignmentEntry, 1),
            "2563 { {\"Licht Haus\"} \t0x0001 \t0x0001 } ");
  input->inputs = {variable};
  // With a variable as its input, the entry starts with 65536, the value GroupAddress returns for
  // non-addresses.
  EXPECT_EQ(FormatProgramObject(input, kFormatAssignmentEntry, 1).substr(0, 8), "65536 { ");

  EXPECT_EQ(FormatProgramObject(Make(kKindAnd), kFormatDebugRow, 1), "");
  // Kinds and formats without a row write nothing, including the unknown format 7.
  EXPECT_EQ(FormatProgramObject(variable, static_cast<EObjectFormat>(7), 1), "");
}

}  // namespace

namespace {

// Not in the fixture, so the number map is cleared here. A float constant whose value is not a
// number ends in an exception rather than an exit status.
TEST(ObjectRecordsFloat, ValueThatIsNoNumberRaisesTheConversionException) {
  gObjectNumberMap.clear();
  SProgramObject o;
  o.kind = kKindConstant;
  o.bitLength = 7;
  o.dataType = 4;
  o.name = "x";
  o.value = "abcf32";
  EXPECT_THROW(FormatProgramObject(&o, kFormatProgramRecords, 0), std::exception);
}

}  // namespace
