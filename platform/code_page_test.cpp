/*
 * Checks the conversions declared in code_page.h in three ways. First, every host text must give
 * well-formed UTF-8 and come back unchanged, in each locale. Second, chosen pages must map chosen
 * bytes to chosen UTF-8, in one or both directions. Third, an unusable QORDATA_CODE_PAGE must
 * leave conversion as it is when unset, while CodePageSettingProblem explains why.
 * IsWellFormedUtf8 is the test's own check of the output and does not rely on the code under test.
 * The setting is changed between calls with nothing else done, since the header says it is read on
 * every conversion.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_locale.h"

namespace {

// Well-formed UTF-8 of Unicode scalar values, as every Unicode form requires: the
// lead bytes and second-byte ranges of the Unicode standard's table of well-formed
// sequences.
bool IsWellFormedUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // These bound only the second byte; the third and fourth need only the 10xxxxxx pattern. The
    // default 0x80 to 0xBF holds for most leads.
    unsigned char low = 0x80, high = 0xBF;  // of the second byte
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Leads 0xC0 and 0xC1 stay at length 0 and are refused, since they could only write
      // characters below 0x80 in two bytes.
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // After E0 the second byte must be A0 or more, ruling out overlong forms; after ED it must
      // be 9F or less, so the surrogates D800 to DFFF are refused.
      length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // After F0 the second byte starts at 90, ruling out overlong forms; after F4 it stops at 8F,
      // ending at U+10FFFF; leads F5 and above stay at length 0.
      length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Refuses an unknown lead and a sequence cut off by the end of the text; size - at cannot
    // underflow because the loop keeps at below size.
    if (length == 0 || text.size() - at < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[at + k]);
      if (k == 1 ? next < low || next > high : (next & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

// The round trip the header promises: for each host text in each locale, HostToUtf8 must give
// well-formed UTF-8 and Utf8ToHost must restore the exact bytes.
TEST(CodePageTest, EveryHostTextComesBackByteForByte) {
  InEachLocale([](const char*) {
    ForEachHostText([](const HostText& text) {
      // No unusable setting may be in force, or the other checks would run against the system page
      // instead of the one meant.
      ASSERT_EQ(qordata::CodePageSettingProblem(), "");
      const std::string utf8 = qordata::HostToUtf8(text.bytes);
      EXPECT_TRUE(IsWellFormedUtf8(utf8)) << utf8;
      // U+FFFF is one of the characters the header says go out escaped, so its UTF-8 bytes must
      // never appear in the output.
      EXPECT_EQ(utf8.find("\xEF\xBF\xBF"), std::string::npos);
      EXPECT_EQ(qordata::Utf8ToHost(utf8), text.bytes);
    });
  });
}

// Host and UTF-8 forms of a text; `both` when the host form also gives the UTF-8
// one, not only the UTF-8 one the host form.
TEST(CodePageTest, ConvertsBetweenThePageAndUnicode) {
  struct Case {
    const char* setting;
    const char* what;
    std::string host;
    std::string utf8;
    bool both;
  };
  const Case cases[] = {
      {"65001", "UTF-8 as it is", "\xC2\xB5 \xE2\x82\xAC", "\xC2\xB5 \xE2\x82\xAC", true},
      {"65001", "a stray byte as its escape", "a\xB5z", "a\xEE\xBE\xB5z", true},
      {"65001", "an escape character's own bytes escaped", "\xEE\xBE\xB5", "\xEE\xBF\xAE\xEE\xBE\xBE\xEE\xBE\xB5",
       true},
      {"65001", "a cut sequence byte by byte", "\xE2\x82!", "\xEE\xBF\xA2\xEE\xBE\x82!", true},
      {"65001", "a NUL", std::string("a\0b", 3), std::string("a\0b", 3), true},
      {"utf-8", "the name of UTF-8 in any case", "\xC2\xB5", "\xC2\xB5", true},
      {"1252", "the micro sign", "\xB5", "\xC2\xB5", true},
      {"1252", "the euro sign", "\x80", "\xE2\x82\xAC", true},
      {"1252", "an undefined byte as its escape", "\x81", "\xEE\xBE\x81", true},
      {"1250", "another page", "\x8A\xB9", "\xC5\xA0\xC4\x85", true},
      {"932", "a double-byte character", "\x82\xA0", "\xE3\x81\x82", true},
      {"932", "a lead byte cut short", "\x82", "\xEE\xBE\x82", true},
      {"1252", "characters the page lacks", "? and ?", "\xCE\xA9 and \xF0\x9F\x98\x80", false},
      {"1252", "bytes of no UTF-8 character, as they are", "\xB5 and \xC3", "\xB5 and \xC3", false},
      {"65001", "bytes of no UTF-8 character, as they are", "\xB5\xC0\xAF", "\xB5\xC0\xAF", false},
      {"65001", "a noncharacter from outside", "\xEF\xBF\xBE", "\xEF\xBF\xBE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setting << ": " << c.what);
    // The setting changes for each case and is read on every conversion, so the calls below use it
    // at once.
    ScopedEnv setting(kCodePageSetting, c.setting);
    // Cases marked false convert one way only. Their UTF-8 gives the host bytes, but those bytes
    // would not give that UTF-8 back: a lacking character came in as "?", and stray bytes would go
    // out as escapes.
    if (c.both) {
      EXPECT_EQ(qordata::HostToUtf8(c.host), c.utf8);
    }
    EXPECT_EQ(qordata::Utf8ToHost(c.utf8), c.host);
  }
}

TEST(CodePageTest, AnUnusableSettingLeavesTheSystemPage) {
  // A mix of a multi-byte sequence and lone high bytes, so a setting that did take effect would
  // change what HostToUtf8 gives.
  const std::string sample = "\xC2\xB5\xB5\x80";
  std::string systemPage;
  {
    // With the variable unset, this result is the system page's conversion, the reference for
    // every case below.
    ScopedEnv unset(kCodePageSetting, nullptr);
    EXPECT_EQ(qordata::CodePageSettingProblem(), "");
    systemPage = qordata::HostToUtf8(sample);
  }
  struct Case {
    const char* setting;
    const char* problem;  // its start: the rest names the system's page
  };
  const Case cases[] = {
      {"", ""},
      {"latin1", "QORDATA_CODE_PAGE=latin1 is not a code page number; texts are taken in the system's code page ("},
      {"0", "QORDATA_CODE_PAGE=0 is not a code page number;"},
      {"123456", "QORDATA_CODE_PAGE=123456 is not a code page number;"},
      {"99999",
       "QORDATA_CODE_PAGE=99999 names a code page this system does not convert, or one that does not keep "
       "ASCII;"},
      {"500",
       "QORDATA_CODE_PAGE=500 names a code page this system does not convert, or one that does not keep "
       "ASCII;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    ScopedEnv setting(kCodePageSetting, c.setting);
    const std::string problem = qordata::CodePageSettingProblem();
    // Only the start of the message is fixed, because the rest names the system page, which
    // differs from machine to machine.
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem);
    // Only the empty setting yields no problem: it counts as unset.
    EXPECT_EQ(problem.empty(), *c.problem == '\0');
    // Whatever the setting, conversion must match the unset case, showing the system page holds.
    EXPECT_EQ(qordata::HostToUtf8(sample), systemPage);
  }
}

}  // namespace
