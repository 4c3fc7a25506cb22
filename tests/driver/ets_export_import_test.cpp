/*
 * Checks the importer that turns tab-separated ETS export lines into group-address program
 * objects. Each test runs ImportEsfExport under Capture, which records the status and printed
 * output. It then inspects the objects appended to the fixture's vector, the address table rows,
 * and the globals gImportedAddresses and gImportDefinitions. Imports that finish are checked for
 * status -1, and failing ones for the code they end with. Setup and teardown clear both globals so
 * that no test sees names imported by another.
 */
#include "driver/ets_export_import.h"

#include <gtest/gtest.h>

#include "backend/backend_test_support.h"
#include "language/predefined_constants.h"
#include "parser/objects/imported_addresses.h"

using namespace backend_test;
using Strings = std::vector<std::string>;

namespace {

class EtsImportTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    // ResetGlobals is followed by explicit clears of the two import maps; the table-driven tests
    // call SetUp again for each case to get the same empty start.
    gImportedAddresses->clear();
    gImportDefinitions->clear();
  }
  void TearDown() override {
    gImportedAddresses->clear();
    gImportDefinitions->clear();
  }

  SRun Import(const Strings& lines) {
    // New objects and rows are appended, so anything a test pushed beforehand keeps its index.
    return Capture([&] { ImportEsfExport(lines, objects, rows); });
  }

  // The six ETS columns of an object, in column order.
  static Strings Columns(const SProgramObject* o) {
    Strings out;
    for (const char* key : {"Hauptgruppe", "Mittelgruppe", "Adresse", "Name", "Typ", "Prio"}) {
      auto it = o->Attributes().find(key);
      out.push_back(it == o->Attributes().end() ? "<none>" : it->second);
    }
    return out;
  }

  ProgramObjectVector objects;
  AddressTableRows rows;
};

TEST_F(EtsImportTest, AddressLineBecomesGroupAddressObject) {
  // The pushed object stays at index 0. Traced for this line: the first field splits at dots into
  // Hauptgruppe, Mittelgruppe and Adresse. The name becomes the quoted Name-Adresse pair, the text
  // joins both groups and the Name with dots, and the trailing \r is dropped from Prio.
  SProgramObject existing;
  objects.push_back(&existing);
  SRun run = Import({"Licht Haus.Erdgeschoss.1/2/3\tLicht\tEIS 1 'Schalten' (1 Bit)\tLow\r"});
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(objects.size(), 2u);
  const SProgramObject* o = objects[1];
  EXPECT_EQ(o->kind, 51);
  EXPECT_EQ(o->name, "\"Licht-1/2/3\"");
  EXPECT_EQ(o->text, "Licht Haus.Erdgeschoss.Licht");
  EXPECT_EQ(Columns(o), Strings({"Licht Haus", "Erdgeschoss", "1/2/3", "Licht", "EIS 1 'Schalten' (1 Bit)", "Low"}));
  EXPECT_EQ(o->Attributes().size(), 6u);
  EXPECT_EQ(o->bitLength, 1);
  // "(1 Bit)" yields bitLength 1 and "EIS 1" yields dataType 1; the digit after $x_ is 1 here, 0
  // for the unknown size and 5 for 2 Byte in a later test.
  EXPECT_EQ(o->dataType, 1);
  EXPECT_TRUE(o->bitLengthSet);
  EXPECT_TRUE(o->dataTypeSet);
  EXPECT_FALSE(o->typeComplete);
  EXPECT_EQ(rows, AddressTableRows({objects[1]}));
  EXPECT_EQ(gImportedAddresses->at("\"Licht-1/2/3\""), objects[1]);
  EXPECT_EQ(*gImportDefinitions, Strings({"$x_1=\"Licht-1/2/3\""}));
}

// As the cases show, lines with too few fields are passed over and dot parts past the third are
// dropped, as are tab fields past the fourth. Carriage returns vanish anywhere, and empty dot
// parts or tab fields are skipped. Quotes become ^ in Name, Typ and Prio but stay in the groups. A
// first field of two parts takes its address from the next field, which also fills Name.
TEST_F(EtsImportTest, FieldsOfIrregularLines) {
  struct Case {
    const char* line;
    Strings columns;  // empty: the line is passed over
  } cases[] = {
      {"", {}},
      {"no tabs at all", {}},
      {"A\tB", {}},
      {"a.b.c.d\tN\tT\tP", {"a", "b", "c", "N", "T", "P"}},
      {"a.b\t1/2/3\tT\tP", {"a", "b", "1/2/3", "1/2/3", "T", "P"}},
      {"a.b.1/0/1\tN\tEIS 1 (1 Bit)\tLow\textra\tmore", {"a", "b", "1/0/1", "N", "EIS 1 (1 Bit)", "Low"}},
      {"a.b.1/0/\r2\tN\r\tT\tP\r", {"a", "b", "1/0/2", "N", "T", "P"}},
      {"a.\"b\".1/0/3\t\"Na\"me\"\t\"T\tP\"", {"a", "\"b\"", "1/0/3", "^Na^me^", "^T", "P^"}},
      {"a.b.1/0/4\tN\t\tT\tP\tQ", {"a", "b", "1/0/4", "N", "T", "P"}},
      {".a..b.1/0/5\tN\tT\tP", {"a", "b", "1/0/5", "N", "T", "P"}},
  };
  for (const Case& c : cases) {
    // Fixture members persist across loop iterations, so the globals, objects and rows are reset
    // by hand.
    SetUp();
    objects.clear();
    rows.clear();
    SRun run = Import({c.line});
    EXPECT_EQ(run.status, -1) << c.line;
    if (c.columns.empty()) {
      EXPECT_TRUE(objects.empty()) << c.line;
      EXPECT_TRUE(rows.empty());
      EXPECT_TRUE(gImportedAddresses->empty());
      EXPECT_TRUE(gImportDefinitions->empty());
    } else {
      ASSERT_EQ(objects.size(), 1u) << c.line;
      EXPECT_EQ(Columns(objects[0]), c.columns) << c.line;
    }
  }
}

TEST_F(EtsImportTest, NamesKeepDotsAmpersandsAndUmlauts) {
  // The Name column keeps its dot, and the groups keep '&' and the non-ASCII bytes; "(8 Bit)"
  // gives bitLength 4 and "EIS 6" gives dataType 2.
  SRun run = Import({"K\xFC" "che & Bad.Erdgescho\xDF.2/1/0\tLicht K\xFC" "che.links\tEIS 6 (8 Bit)\tLow"});
  EXPECT_EQ(run.status, -1);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->name, "\"Licht K\xFC" "che.links-2/1/0\"");
  EXPECT_EQ(objects[0]->text, "K\xFC" "che & Bad.Erdgescho\xDF.Licht K\xFC" "che.links");
  EXPECT_EQ(objects[0]->bitLength, 4);
  EXPECT_EQ(objects[0]->dataType, 2);
}

TEST_F(EtsImportTest, LinesOfFourOrFiveFieldsAreInternalError101) {
  for (const char* line : {"A\tB\tC", "a.b.1/0/0\t\tT\tP", "a.b.1/0/0\tN"}) {
    SetUp();
    objects.clear();
    SRun run = Import({line});
    // Each of these lines ends the import with 101 and the internal-error frame before any
    // definition is recorded.
    EXPECT_EQ(run.status, 101) << line;
    EXPECT_EQ(run.out, "\n Internal Error\n Please report this bug\n EC:101\n\n Kelcomp wurde mit Fehler beendet.\n");
    EXPECT_TRUE(gImportDefinitions->empty());
  }
}

TEST_F(EtsImportTest, DuplicateNameAndAddressEndsWithStatus3) {
  SRun run = Import({"H.M.1/0/0\tLampe\tEIS 1 (1 Bit)\tLow", "H.M.1/0/1\tLampe\tEIS 1 (1 Bit)\tLow",
                     "X.Y.1/0/0\tLampe\tEIS 6 (8 Bit)\tHigh"});
  // The run ends at the third line, which repeats the quoted name and address of the first even
  // though its groups, type and Prio differ.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "Doppelte Eib-Variablendefinition von >\"Lampe-1/0/0\"<\nID:3\n Kelcomp wurde mit Fehler beendet.\n");
  // The same name with another address was imported as an object of its own.
  EXPECT_EQ(gImportedAddresses->count("\"Lampe-1/0/1\""), 1u);
  EXPECT_EQ(*gImportDefinitions, Strings({"$x_1=\"Lampe-1/0/0\"", "$x_1=\"Lampe-1/0/1\""}));
}

TEST_F(EtsImportTest, UnknownSizeWarnsAndImportsWithBitLength0) {
  // "(3 Bit)" is not a known size, so line A prints a warning yet is still imported with bitLength
  // 0 marked as set; "(2 Byte)" on line B prints nothing.
  SRun run = Import({"H.M.1/0/0\tA\tEIS 5 (3 Bit)\tLow", "H.M.1/0/1\tB\tEIS 5 (2 Byte)\tLow"});
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, "\n Warnung: Import einer Adresse nicht m\xF6glich :>\"A-1/0/0\"<\n");
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->bitLength, 0);
  EXPECT_TRUE(objects[0]->bitLengthSet);
  EXPECT_EQ(objects[0]->dataType, 4);
  EXPECT_EQ(*gImportDefinitions, Strings({"$x_0=\"A-1/0/0\"", "$x_5=\"B-1/0/1\""}));
}

TEST_F(EtsImportTest, UnknownEisTypeLeavesTheTypeUnset) {
  // A type that does not start with EIS leaves dataType 0 and unset, while the size in parentheses
  // is still read.
  Import({"H.M.1/0/0\tA\tDPT 1.001 (1 Bit)\tLow"});
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->dataType, 0);
  EXPECT_FALSE(objects[0]->dataTypeSet);
  EXPECT_EQ(objects[0]->bitLength, 1);
}

TEST_F(EtsImportTest, RowsFollowTheLinesAndSkippedLinesChangeNothing) {
  SProgramObject first;
  objects.push_back(&first);
  // The header and empty lines add no object and no row; rows list only the imported objects, in
  // line order, and skip the object pushed beforehand.
  Import({"header line", "H.M.1/0/0\tA\tEIS 1 (1 Bit)\tLow", "", "H.M.1/0/1\tB\tEIS 1 (1 Bit)\tLow"});
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(rows, AddressTableRows({objects[1], objects[2]}));
  EXPECT_EQ(objects[1]->name, "\"A-1/0/0\"");
  EXPECT_EQ(objects[2]->name, "\"B-1/0/1\"");
}

// What the preprocessor makes of its directives and of the lines a
// conditional leaves out: comment lines, whatever their tab fields. Imported,
// they would add an address, end with status 3 as a duplicate or with 101.
TEST_F(EtsImportTest, CommentLinesArePassedOver) {
  SRun run = Import({"//#ifdef OLD", "//H.M.1/0/0\tOld\tEIS 1 (1 Bit)\tLow", "//H.M.1/0/1\tA\tEIS 1 (1 Bit)\tLow",
                     "//A\tB\tC", "//", "//#endif", "H.M.1/0/1\tA\tEIS 1 (1 Bit)\tLow"});
  EXPECT_EQ(run.status, -1);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->name, "\"A-1/0/1\"");
  EXPECT_EQ(*gImportDefinitions, Strings({"$x_1=\"A-1/0/1\""}));
}

TEST_F(EtsImportTest, EnglishMessages) {
  // Selecting "usa" returns 1 and switches both messages to English; the first line's warning is
  // printed before the repeated second line ends the run with 3.
  ASSERT_EQ(SelectMessageLanguage("usa"), 1);
  SRun run = Import({"H.M.1/0/0\tA\tEIS 5 (3 Bit)\tLow", "H.M.1/0/0\tA\tEIS 5 (3 Bit)\tLow"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out,
            "\n Warning: Import of a group adress not possible :>\"A-1/0/0\"<\n"
            "Duplicate EIB variable definition of >\"A-1/0/0\"<\nID:3\n Kelcomp ended with an error\n");
}

}  // namespace
