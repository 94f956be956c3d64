/*
 * Checks that the code alone decides whether an error is held, that a holder can take another
 * holder's error, and that errno becomes a code and the system's text. It also checks that
 * framework exceptions become held errors, being deleted when passed by pointer, and that a
 * CQorException's code depends only on whether it was given a text.
 */
#include "framework/last_error.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/module.h"

namespace {
// Makes the protected IsEmpty public, so the tests can ask whether a code is held.
struct Holder : ILastError {
  using ILastError::IsEmpty;
};
}  // namespace

TEST(LastErrorTest, OnlyTheCodeDecidesWhetherAnErrorIsHeld) {
  Holder h;
  CString text;
  int code = -1;
  EXPECT_EQ(0, h.SetLastError(77, "x"));
  EXPECT_NE(0, h.GetLastError(text, code));
  EXPECT_EQ("x", text);
  EXPECT_EQ(77, code);
  EXPECT_EQ(1, h.ClearLastError());
  EXPECT_EQ(0, h.GetLastError(text, code));
  EXPECT_EQ("", text);
  EXPECT_EQ(0, code);

  // A null text with a non-zero code still counts as held, because IsEmpty looks only at the code.
  h.SetLastError(5, static_cast<const char*>(nullptr));
  EXPECT_EQ("", h.GetLastError(code));
  EXPECT_FALSE(h.IsEmpty());
  // The reverse case: with code 0 no error is reported, yet the stored text is still handed out.
  h.SetLastError(0, "text");
  EXPECT_EQ(0, h.GetLastError(text, code));
  EXPECT_EQ("text", text);
}

TEST(LastErrorTest, TakingAnotherHoldersError) {
  Holder other, h;
  other.SetLastError(12, "other");
  int code = 0;
  // Code 0 takes the other holder's code 12; the 9 on the next call replaces it.
  h.SetLastError(&other, 0);
  EXPECT_EQ("other", h.GetLastError(code));
  EXPECT_EQ(12, code);
  h.SetLastError(&other, 9);
  EXPECT_EQ(9, h.GetLastError());
  h.SetLastError(3, "mine");
  // A null holder leaves the error already held, both text and code, as it was.
  h.SetLastError(static_cast<ILastError*>(nullptr), 9);
  EXPECT_EQ("mine", h.GetLastError(code));
  EXPECT_EQ(3, code);
}

TEST(LastErrorTest, SystemErrors) {
  Holder h;
  errno = ENOENT;
  h.SetSysError(0);
  int code = 0;
  // The system's own words, in the user's language, on a line of their own.
  const CString text = qordata::GetSystemErrorText(ENOENT);
  EXPECT_EQ(text, h.GetLastError(code));
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(-1, text.Find('\r'));
  EXPECT_EQ(-1, text.Find('\n'));
#ifndef _WIN32
  EXPECT_STREQ(std::strerror(ENOENT), text);
#endif
  EXPECT_EQ(81, code);
  errno = ENOENT;
  h.SetSysError(80);
  EXPECT_EQ(80, h.GetLastError());
  errno = 99999;  // no text for it in any language: the code is still set
  h.SetSysError(0);
  EXPECT_EQ("", h.GetLastError(code));
  EXPECT_EQ(81, code);
}

TEST(LastErrorTest, ExceptionsBecomeHeldErrors) {
  Holder h;
  int code = 0;
  CArchiveException* ae = new CArchiveException(CArchiveException::endOfFile);
  h.SetLastError(ae);  // deletes it; the sanitizer would see a leak otherwise
  EXPECT_EQ(70, h.GetLastError());

  CFileException fe(EACCES, std::string(600, 'n').c_str());
  h.SetLastError(80, fe);
  // The 600-character message is cut to 511 characters, the exception text buffer less its
  // terminator.
  EXPECT_EQ(511, h.GetLastError(code).GetLength());
  EXPECT_EQ(80, code);

  CQorException qe("boom");
  // The exception's own code 79 is ignored; the code passed to SetLastError is the one stored.
  qe.m_nCode = 79;
  h.SetLastError(11, qe);
  EXPECT_EQ("boom", h.GetLastError(code));
  EXPECT_EQ(11, code);
}

TEST(QorExceptionTest, CodeFollowsWhetherATextWasGiven) {
  EXPECT_EQ(11, CQorException("text").m_nCode);
  CQorException empty(nullptr);
  EXPECT_EQ(67, empty.m_nCode);
  EXPECT_EQ("", empty.m_strMessage);
  CQorException original("m");
  original.m_strDetail = "d";
  CQorException copy(original);
  EXPECT_EQ("m", copy.m_strMessage);
  EXPECT_EQ("", copy.m_strDetail);
}
