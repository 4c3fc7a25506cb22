// A web-state fixture whose program section defined the constants that the
// element and chart arguments of the tests name.
#pragma once

#include <string>
#include <utility>

#include "parser/symbol_tables.h"
#include "web_test_support.h"

namespace web_test {

class WebConstantsTest : public WebStateTest {
 protected:
  void SetUp() override {
    WebStateTest::SetUp();
    ClearSymbolTables();
    const std::pair<const char*, const char*> constants[] = {
        // Chart words, as the predefined constants name them.
        {"SINGLE", "0"}, {"DOUBLE", "1"}, {"LEFTGRAF", "0"}, {"CENTERGRAF", "1"}, {"ZOOMGRAF", "2"},
        {"XY", "8"}, {"SXY", "9"}, {"LINE", "0"}, {"DOTS", "1"}, {"LINEDOTS", "2"}, {"COLUMN", "3"},
        // Icons.
        {"INFO", "0"}, {"SWITCH", "1"}, {"UP", "2"}, {"DOWN", "3"}, {"PLUS", "4"}, {"MINUS", "5"},
        {"LIGHT", "6"}, {"BLIND", "8"}, {"STOP", "9"}, {"EJECT", "28"},
        // Constants of the user's program.
        {"MYICON", "3"}, {"LIGHT2", "3"}, {"STATE4", "4"}, {"MYSTYLE", "2"}, {"computed", ""},
    };
    for (const auto& constant : constants) (*gByteConstantTexts)[constant.first] = constant.second;
  }
  void TearDown() override {
    ClearSymbolTables();
    WebStateTest::TearDown();
  }
};

}  // namespace web_test
