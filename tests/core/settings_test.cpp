/*
 * Checks the values a default-constructed SSettings holds before any command-line option is
 * applied, and that constructing it sets the global line end.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

TEST(Settings, DefaultsBeforeAnyOption) {
  // Emptied first, so the "\n" checked below comes from the constructor and not from an earlier
  // test.
  gLineEnd.clear();
  SSettings settings;
  EXPECT_EQ(gLineEnd, "\n");
  EXPECT_EQ(settings.assignmentTableFile, "tmpAssign.txt");
  EXPECT_EQ(settings.macroOutFile, "tmpMacroOut.txt");
  EXPECT_EQ(settings.macroFuncOutFile, "tmpMacroFuncOut.txt");
  EXPECT_EQ(settings.performance, std::vector<std::string>({"20", "250", "15", "60000"}));
  EXPECT_EQ(settings.sendTimeoutMs, 150);
  EXPECT_EQ(settings.longitude, 11.07);
  EXPECT_EQ(settings.latitude, 49.68);
  EXPECT_TRUE(settings.lanLogging);
  EXPECT_TRUE(settings.addressTableSort.empty());
  EXPECT_EQ(settings.addressTableColumns, 9);
  EXPECT_EQ(settings.maxObjects, 65364);
  EXPECT_FALSE(settings.developerMode);
  EXPECT_TRUE(settings.duplicateCheck);
  EXPECT_EQ(settings.verbose, 0);
  EXPECT_TRUE(settings.outputFile.empty());
  EXPECT_TRUE(settings.ntp.empty());
}
