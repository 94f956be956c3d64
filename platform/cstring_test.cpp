/*
 * Tests CString's byte semantics: embedded NULs are kept, out-of-range positions are clamped, Find
 * is case-sensitive, case folding is ASCII only, and trimming, long formatting and the GetBuffer
 * and ReleaseBuffer pair work.
 */
#include "platform/cstring.h"
#include "platform/string_format.h"
#include "tests/support/user_locale.h"

#include <gtest/gtest.h>

TEST(CStringTest, KeepsEmbeddedNulBytes) {
  CString s(std::string("a\0b", 3));
  EXPECT_EQ(3, s.GetLength());
  EXPECT_EQ('b', s[2]);
  // The length counts all 3 bytes, while the C string stops at the NUL.
  EXPECT_STREQ("a", s.c_str());
}

TEST(CStringTest, SubstringsClampOutOfRangePositions) {
  CString s("abcdef");
  EXPECT_EQ("cd", s.Mid(2, 2));
  EXPECT_EQ("", s.Mid(10));
  EXPECT_EQ("abcdef", s.Mid(-3));
  EXPECT_EQ("def", s.Mid(3, 100));
  EXPECT_EQ("ab", s.Left(2));
  EXPECT_EQ("abcdef", s.Left(99));
  EXPECT_EQ("", s.Left(-1));
  EXPECT_EQ("ef", s.Right(2));
  EXPECT_EQ("abcdef", s.Right(99));
}

TEST(CStringTest, FindAndCompare) {
  CString s("Device Param's 4.0.0");
  EXPECT_EQ(7, s.Find("Param"));
  EXPECT_EQ(-1, s.Find("param"));
  EXPECT_EQ(-1, s.Find("x", 100));
  // The string has two dots, and the last is at position 18 of "Device Param's 4.0.0".
  EXPECT_EQ(18, s.ReverseFind('.'));
  EXPECT_EQ(0, CString("ABC").CompareNoCase("abc"));
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  // Only ASCII letters fold: a byte of 128 or more compares as itself.
  EXPECT_NE(0, CString("\xC4").CompareNoCase("\xE4"));
}

TEST(CStringTest, TrimFormatAndBuffer) {
  CString s("  \t text \r\n");
  EXPECT_EQ("text", s.Trim());
  CString f;
  f.Format("%03d|%-4s|%.2f", 7, "ab", 2.5);
  EXPECT_EQ(Shown("007|ab  |2.50"), f.str());  // printf in the locale in force
  CString long_text;
  // The 5000 bytes check that FormatV sizes its output instead of cutting it short.
  long_text.Format("%s", std::string(5000, 'x').c_str());
  EXPECT_EQ(5000, long_text.GetLength());
  CString b;
  char* p = b.GetBuffer(10);
  // snprintf writes five letters and a NUL within the 10 bytes and their terminator, and
  // ReleaseBuffer() then ends the string at that NUL.
  std::snprintf(p, 11, "hello");
  b.ReleaseBuffer();
  EXPECT_EQ("hello", b);
  EXPECT_EQ(2, CString("a-b-c").Replace("-", "+"));
}
