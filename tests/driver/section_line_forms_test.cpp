/*
 * Pins down the three line classifiers: filler lines, lines that open with a comment at column 0,
 * and pure "//" lines. A filler is empty, all spaces, a "//" line, or one closed block comment
 * followed only by spaces or a "//" comment. A tab, text after the block comment, a second block
 * comment or an unclosed one all make the line an entry.
 */
#include "driver/section_line_forms.h"

#include <gtest/gtest.h>

TEST(SectionLineForms, FillerLines) {
  const char* fillers[] = {"", "   ", "//x", "//", "/*c*/", "/*c*/  ", "/*c*///x", "/**/", "/*a*/"};
  const char* entries[] = {"\t",     " //x",       "v // c", "/*c*/ //x", "/*a*//*b*/", "/*c", "/*/",
                           "/*c*/x", "/*a*/b*/ ", "/*c*/\t", " \t",    "/",         "x",          "/*c*/ /"};
  for (const char* line : fillers) EXPECT_TRUE(IsFillerLine(line)) << '"' << line << '"';
  for (const char* line : entries) EXPECT_FALSE(IsFillerLine(line)) << '"' << line << '"';
}

TEST(SectionLineForms, LeadingCommentLines) {
  const char* comments[] = {"//", "//x", "/**/", "/*c*/file.txt", "/*c*/ //x"};
  const char* content[] = {"", " //x", "/*c", "/*/", "file.txt // out", "\t//x", "/"};
  for (const char* line : comments) EXPECT_TRUE(IsLeadingCommentLine(line)) << '"' << line << '"';
  for (const char* line : content) EXPECT_FALSE(IsLeadingCommentLine(line)) << '"' << line << '"';
}

// Unlike the leading-comment check, only "//" at column 0 qualifies; a block comment does not.
TEST(SectionLineForms, LineCommentLinesOnly) {
  EXPECT_TRUE(IsLineCommentLine("//x"));
  EXPECT_FALSE(IsLineCommentLine("/*c*/file.txt"));
  EXPECT_FALSE(IsLineCommentLine(" //x"));
  EXPECT_FALSE(IsLineCommentLine("/"));
}
