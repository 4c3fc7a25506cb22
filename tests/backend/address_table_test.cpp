/*
 * Tests WriteAddressTable and FormatAddressTableRow, which turn imported address objects into a
 * tab-separated text file under gSettings.workDir. The fixture builds the address objects and
 * collects pointers to them in `rows`. WrittenOrder writes the table with a given
 * gSettings.addressTableSort and reads the row order back from the file. The tests cover the exact
 * row text, the sort values, a malformed address and a file that cannot be created. Each of these
 * ends with its own exit status.
 */
#include "backend/address_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "backend/backend_test_support.h"
#include "backend/object_records.h"
#include "parser/objects/imported_addresses.h"

using namespace backend_test;

namespace {

// Every written file starts with exactly these bytes, so WrittenOrder skips this many characters
// before reading rows.
const char kHeader[] =
    "#\n# Eib-ETS3 Adresses imported by Kelcomp v2.312 (Windows Win32 Version)\n#\n"
    "# Name \t BitLen \t Datatype \t MainGroup\t MiddleGroup\t Name \tAdress-Main \tAdress-Middle \tAdress-Under \n";

class AddressTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from fresh settings and an empty variable table. FormatAddressTableRow
    // looks up input objects there. The work directory ends in a slash, so a file name is simply
    // appended to it.
    ResetGlobals();
    gVariableTable->clear();
    dir = MakeTempDir();
    gSettings.workDir = dir;
  }
  // A test registers a pointer to a local object in the table, and that object is gone once the
  // test ends. Clearing the table here keeps the pointer from reaching the next test.
  void TearDown() override { gVariableTable->clear(); }

  // An imported address "name-address" of the main group, middle group and
  // ETS name given.
  SProgramObject* Address(const std::string& name, const std::string& address, const std::string& main = "H",
                          const std::string& middle = "M", int bitLength = 1, int dataType = 1) {
    // Rows are appended to a deque, so pointers already stored in `rows` stay valid when later
    // addresses are added.
    store.emplace_back();
    SProgramObject* o = &store.back();
    o->kind = 51;
    o->name = "\"" + name + "-" + address + "\"";
    o->bitLength = bitLength;
    o->dataType = dataType;
    o->Extras().attributes = {{"Hauptgruppe", main}, {"Mittelgruppe", middle}, {"Adresse", address},
                     {"Name", name},        {"Typ", "T"},           {"Prio", "Low"}};
    rows.push_back(o);
    return o;
  }

  // The names of the written rows, in file order, joined by blanks.
  std::string WrittenOrder(const std::vector<int32_t>& columns) {
    // The sort setting stays in gSettings after the call. Later writes in the same test sort the
    // same way unless it is set again.
    gSettings.addressTableSort = columns;
    SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
    EXPECT_EQ(run.status, -1);
    std::string text = ReadFile(dir + "t.txt");
    std::string order;
    // sizeof counts the terminating null, so one is subtracted to land on the first row.
    size_t at = sizeof kHeader - 1;
    while (at < text.size()) {
      size_t tab = text.find('\t', at);
      // This skips the opening quote and cuts at the first '-'. For "\"Licht-1/2/3\"" it yields
      // "Licht". A name that itself holds a '-' would be cut short.
      order += (order.empty() ? "" : " ") + text.substr(at + 1, text.find('-', at) - at - 1);
      at = text.find('\n', tab) + 1;
    }
    return order;
  }

  // This owns the objects, while `rows` holds only pointers into it.
  std::deque<SProgramObject> store;
  AddressTableRows rows;
  std::string dir;
};

TEST_F(AddressTableTest, HeaderRowsAndAnnouncement) {
  Address("Licht", "1/2/3", "Licht Haus", "Erdgeschoss");
  Address("Dimmer", "31/7/255", "K\xFC" "che & Bad", "EG.links", 4, 0);
  SRun run = Capture([&] { WriteAddressTable(rows, "addr.txt"); });
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.out, " Datei: \"addr.txt\" wurde geschrieben\n");
  // Each row holds these fields in order: the quoted name, the width field, the type letter, the
  // main group and the middle group. Then come the name attribute, an empty field and the three
  // address parts split at '/'. Non-ASCII bytes in a group are written unchanged.
  EXPECT_EQ(ReadFile(dir + "addr.txt"),
            std::string(kHeader) + "\"Licht-1/2/3\"\t01\tb\tLicht Haus\tErdgeschoss\tLicht\t\t1\t2\t3\n" +
                "\"Dimmer-31/7/255\"\t08\tu\tK\xFC" "che & Bad\tEG.links\tDimmer\t\t31\t7\t255\n");
  EXPECT_EQ(ListDir(dir), "addr.txt");
}

TEST_F(AddressTableTest, EmptyImportGivesTheHeaderOnly) {
  SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
  EXPECT_EQ(run.out, " Datei: \"t.txt\" wurde geschrieben\n");
  EXPECT_EQ(ReadFile(dir + "t.txt"), kHeader);
}

TEST_F(AddressTableTest, RowTypeComesFromTheInputObject) {
  SProgramObject* a = Address("A", "1/0/0", "H", "M", 4, 0);
  SProgramObject input;
  input.kind = 14;
  input.bitLength = 4;
  input.dataType = 3;
  // The row looks up its type under the row name wrapped in input(...). The input's data type 3
  // then gives "s" instead of the address's own type.
  gVariableTable["input(\"A-1/0/0\")"] = &input;
  EXPECT_EQ(FormatAddressTableRow(*a), "\"A-1/0/0\"\t08\ts\tH\tM\tA\t\t1\t0\t0");
  // Bit length 0 of the address itself gives "Unknown".
  a->bitLength = 0;
  EXPECT_EQ(FormatAddressTableRow(*a), "\"A-1/0/0\"\t08\tUnknown\tH\tM\tA\t\t1\t0\t0");
}

TEST_F(AddressTableTest, MissingAttributesAreAddedEmpty) {
  SProgramObject literal;
  literal.kind = 51;
  literal.name = "'1/2/3'u08";
  literal.bitLength = 4;
  literal.dataType = 2;
  EXPECT_EQ(FormatAddressTableRow(literal), "'1/2/3'u08\t08\tu\t\t\t\t\t1\t2\t3");
  // Formatting adds three empty attributes, Hauptgruppe among them, and the address parts come
  // from the literal name. No Adresse attribute is added.
  EXPECT_EQ(literal.Attributes().size(), 3u);
  EXPECT_EQ(literal.Attributes().count("Hauptgruppe"), 1u);
  EXPECT_EQ(literal.Attributes().count("Adresse"), 0u);
}

// Positive values sort ascending and negative values descending. 0, 9 and out-of-range values
// leave the import order. Equal keys keep the import order either way, so -7 gives "b B ab a", not
// B and ab swapped. In a list the last value is the primary key. For {7, 8}, sorting by the first
// address part gives a B ab b. Sorting that stably by the middle part (a 3, B 2, ab 1, b 1) then
// gives "ab b B a". Main groups compare bytewise, so "\xC4" sorts after "a".
TEST_F(AddressTableTest, SortColumns) {
  Address("b", "3/1/0", "Z", "m", 4, 2);
  Address("B", "1/2/0", "a", "M", 1, 1);
  Address("a", "0/3/0", "\xC4", "m", 5, 4);
  Address("ab", "1/1/0", "A", "", 1, 1);
  struct Case {
    std::vector<int32_t> columns;
    const char* order;
  } cases[] = {
      {{}, "b B a ab"},
      {{0}, "b B a ab"},
      {{9}, "b B a ab"},
      {{-9, 0, 9}, "b B a ab"},
      {{1}, "B a ab b"},
      {{-1}, "b ab a B"},
      {{2}, "B ab b a"},
      {{-2}, "a b B ab"},
      {{3}, "B ab b a"},
      {{-3}, "a b B ab"},
      {{4}, "ab b B a"},
      {{6}, "B a ab b"},
      {{7}, "a B ab b"},
      {{-7}, "b B ab a"},
      {{8}, "b ab B a"},
      {{7, 8}, "ab b B a"},
      {{8, 7}, "a ab B b"},
      {{5}, "ab B b a"},
      {{-5}, "b a B ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrittenOrder(c.columns), c.order) << testing::PrintToString(c.columns);
}

TEST_F(AddressTableTest, SortKeepsTheImportOrderOfEqualKeys) {
  Address("x", "1/0/0");
  Address("x", "2/0/0");
  Address("y", "1/0/1");
  Address("x", "1/0/2");
  // Three rows share the name "x", and they stay in import order whether the sort is ascending or
  // descending.
  EXPECT_EQ(WrittenOrder({6}), "x x x y");
  EXPECT_EQ(WrittenOrder({-6}), "y x x x");
  // Rows stay in the caller's order; the sort works on a copy.
  EXPECT_EQ(rows[1]->name, "\"x-2/0/0\"");
}

TEST_F(AddressTableTest, BothWritesSortAlike) {
  Address("b", "2/0/0");
  Address("a", "3/0/0");
  EXPECT_EQ(WrittenOrder({1}), "a b");
  std::string first = ReadFile(dir + "t.txt");
  SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
  EXPECT_EQ(ReadFile(dir + "t.txt"), first);
  // The second write reads the same unchanged setting and produces the same bytes.
  EXPECT_EQ(gSettings.addressTableSort, std::vector<int32_t>({1}));
}

// Long lists of sort values, repeats in both directions included, give the
// order of one stable sort per value, the plain way of reading the list
// (here over the columns whose key is the text they show).
TEST_F(AddressTableTest, RepeatedSortValuesGiveTheOrderOfOneSortPerValue) {
  std::mt19937 rng(20261217);
  const char* const names[] = {"a", "b", "c"};
  for (int i = 0; i < 40; ++i) {
    Address(names[rng() % 3] + std::to_string(i), std::to_string(rng() % 3) + "/" + std::to_string(rng() % 3) + "/" +
                                                  std::to_string(i),
            names[rng() % 3], names[rng() % 3]);
  }
  auto key = [](const SProgramObject* o, int column) -> std::pair<long, std::string> {
    const std::map<std::string, std::string>& a = o->Attributes();
    const std::string address = a.at("Adresse");
    switch (column) {
      case 1: return {0, o->name.str()};
      case 4: return {0, a.at("Hauptgruppe")};
      case 5: return {0, a.at("Mittelgruppe")};
      case 6: return {0, a.at("Name")};
      // std::stol reads only the leading number, so "2/1/7" gives 2 for the first address part.
      case 7: return {std::stol(address), ""};
      default: return {std::stol(address.substr(address.find('/') + 1)), ""};
    }
  };
  const int32_t values[] = {1, -1, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 0, 9, -9};
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> given(rng() % 30);
    for (int32_t& v : given) v = values[rng() % std::size(values)];
    std::vector<SProgramObject*> plain(rows.begin(), rows.end());
    for (int32_t v : given) {
      const int column = std::abs(v);
      // Values 0 and ±9 are ignored by the writer, so the model skips them too.
      if (column == 0 || column == 9) continue;
      std::stable_sort(plain.begin(), plain.end(), [&](const SProgramObject* x, const SProgramObject* y) {
        return v > 0 ? key(x, column) < key(y, column) : key(y, column) < key(x, column);
      });
    }
    std::string expected;
    for (const SProgramObject* o : plain) {
      const std::string name = o->name.str();
      expected += (expected.empty() ? "" : " ") + name.substr(1, name.find('-') - 1);
    }
    ASSERT_EQ(WrittenOrder(given), expected) << testing::PrintToString(given);
  }
}

// The first sort by an address column reads the rows in the order the
// values before it gave, and names the first malformed address it meets.
TEST_F(AddressTableTest, MalformedAddressIsNamedInTheOrderOfTheValuesBefore) {
  Address("b", "1/2");
  Address("a", "3");
  // The rows start as b, a. Value 1 sorts them by quoted name into a, b before the first address
  // sort. So "a-3" is the first malformed address met, although "b-1/2" comes first in import
  // order.
  gSettings.addressTableSort = {1, 7, -1, 7, -1, 8};
  SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
  EXPECT_EQ(run.status, 9);
  EXPECT_NE(run.out.find(">\"a-3\"<"), std::string::npos) << run.out;
}

TEST_F(AddressTableTest, MalformedAddressWhileSortingEndsWith9) {
  Address("a", "1/2/3");
  Address("b", "1/2");
  // An address with only two parts is enough to stop a sort on the first address part with status
  // 9.
  gSettings.addressTableSort = {7};
  SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
  EXPECT_EQ(run.status, 9);
}

TEST_F(AddressTableTest, FileThatCannotBeCreatedEndsWith8) {
  gSettings.workDir = dir + "missing/";
  SRun run = Capture([&] { WriteAddressTable(rows, "t.txt"); });
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out, "Datei: t.txt konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit Fehler beendet.\n");
}

TEST_F(AddressTableTest, WorkDirIsJoinedWithoutSeparator) {
  gSettings.workDir = dir + "out";
  Capture([&] { WriteAddressTable(rows, "t.txt"); });
  // The work directory "…/out" plus "t.txt" gives the file "outt.txt" next to it, not inside a
  // directory.
  EXPECT_EQ(ReadFile(dir + "outt.txt"), kHeader);
}

}  // namespace
