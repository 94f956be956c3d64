// Texts a host may store, for each code page a host may have: every form that holds
// text as Unicode must give each of them back byte for byte. The forms run the table
// under each setting of QORDATA_CODE_PAGE it names.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct HostText {
  const char* what;
  std::string bytes;
};

struct HostCodePage {
  const char* setting;  // the value of QORDATA_CODE_PAGE
  std::vector<HostText> texts;
};

inline const std::vector<HostCodePage>& HostCodePages() {
  static const std::vector<HostCodePage> pages = {
      {"65001",
       {
           {"ASCII", "Core EE16/8 N87, 0.25 mm"},
           {"empty", ""},
           {"micro sign in UTF-8", "10 \xC2\xB5H"},
           {"micro sign in Windows-1252: no UTF-8", "10 \xB5H"},
           {"a cut sequence", "\xE2\x82"},
           {"an overlong form", "\xC0\xAF"},
           {"a surrogate", "\xED\xA0\x80"},
           {"U+FFFF, which XML lacks", "\xEF\xBF\xBF"},
           {"a character that stands for an escaped byte", "\xEE\xBE\xB5"},
           {"four bytes", "\xF0\x9F\x98\x80"},
           {"every high byte alone",
            [] {
              std::string all;
              for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b), all += ' ';
              return all;
            }()},
       }},
      {"1252",
       {
           {"ASCII", "Core EE16/8 N87, 0.25 mm"},
           {"empty", ""},
           {"micro sign", "10 \xB5H"},
           {"micro sign in UTF-8: two characters here", "10 \xC2\xB5H"},
           {"the euro sign", "\x80"},
           {"bytes Windows-1252 leaves undefined", "\x81\x8D\x8F\x90\x9D"},
           {"every high byte",
            [] {
              std::string all;
              for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
              return all;
            }()},
       }},
  };
  return pages;
}

// The setting that names the host's code page.
inline const char kCodePageSetting[] = "QORDATA_CODE_PAGE";

// Runs `check(text)` for every text of every page, with QORDATA_CODE_PAGE set to
// the page's setting.
template <class Check>
void ForEachHostText(Check check) {
  for (const HostCodePage& page : HostCodePages()) {
    ScopedEnv setting(kCodePageSetting, page.setting);
    for (const HostText& text : page.texts) {
      SCOPED_TRACE(testing::Message() << "code page " << page.setting << ": " << text.what);
      check(text);
    }
  }
}
