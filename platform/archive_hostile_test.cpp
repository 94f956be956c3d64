// Hostile bytes under the serialization archive: each row is the data and what
// reading one string, one number and the text lines from it must give. Reading
// never goes past the data and never allocates what a length claims beyond it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// What a read gave: its value, or the cause of the exception it raised.
struct Outcome {
  bool raised;
  CArchiveException::Cause cause;  // when raised
  std::string value;               // when not
  bool operator==(const Outcome& o) const {
    return raised == o.raised && (raised ? cause == o.cause : value == o.value);
  }
};

Outcome Value(const std::string& v) { return {false, CArchiveException::none, v}; }
Outcome Raises(CArchiveException::Cause cause) { return {true, cause, ""}; }

template <class Read>
Outcome ReadFrom(const std::string& bytes, Read read) {
  CMemFile memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  CArchive ar(&memory, CArchive::load);
  try {
    return Value(read(ar));
  } catch (CArchiveException& e) {
    return Raises(e.m_cause);
  }
}

std::string ReadCString(CArchive& ar) {
  CString s;
  ar >> s;
  return s.str();
}

std::string ReadNumber(CArchive& ar) {
  uint32_t v = 0;
  ar >> v;
  return std::to_string(v);
}

// Every line, each followed by '|'.
std::string ReadLines(CArchive& ar) {
  std::string all;
  CString line;
  while (ar.ReadString(line)) all += line.str() + "|";
  return all;
}

struct Row {
  const char* what;
  std::string bytes;
  Outcome string, number, lines;
};

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<Row> Rows() {
  const auto eof = Raises(CArchiveException::endOfFile);
  const auto badLength = Raises(CArchiveException::badIndex);
  const std::string mega(1 << 20, 'm');
  return {
      {"empty", "", eof, eof, Value("")},
      {"one byte", "\x01", badLength, eof, Value("\x01|")},
      {"a string cut after its length", "\x05", badLength, eof, Value("\x05|")},
      {"a string cut in its bytes", "\x05" "abc", badLength, Value("1667391749"), Value("\x05" "abc|")},
      {"a 16-bit length cut short", "\xFF\x05", eof, eof, Value("\xFF\x05|")},
      {"a 16-bit length beyond the data", std::string("\xFF\x00\x01xyz", 6), badLength, Value("2013331711"),
       Value(std::string("\xFF\x00\x01xyz|", 7))},
      {"a 32-bit length of 4 GB", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "abc", badLength, Value("4294967295"),
       Value("\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "abc|")},
      {"NUL bytes are data", std::string("\x03\0a\0\r\n", 6), Value(std::string("\0a\0", 3)),
       Value("6356995"), Value(std::string("\x03\0a\0|", 5))},
      {"bytes of 128 and above are data", "\x02\xE9\xFC", Value("\xE9\xFC"), eof, Value("\x02\xE9\xFC|")},
      {"a string of a megabyte", std::string("\xFF\xFF\xFF\x00\x00\x10\x00", 7) + mega, Value(mega),
       Value("16777215"), Value(std::string("\xFF\xFF\xFF\x00\x00\x10\x00", 7) + mega + "|")},
      {"ten thousand lines", Repeated("same\r\n", 10000), Value(Repeated("same\r\n", 20).substr(1, 's')),
       Value("1701667187"),
       Value(Repeated("same|", 10000))},
  };
}

TEST(ArchiveHostileTest, EveryRowReadsAsStated) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(row.string == ReadFrom(row.bytes, ReadCString));
    EXPECT_TRUE(row.number == ReadFrom(row.bytes, ReadNumber));
    EXPECT_TRUE(row.lines == ReadFrom(row.bytes, ReadLines));
  }
}

}  // namespace
