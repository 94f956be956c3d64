// Code pages through the C library's iconv, which names them by text and converts
// them the same in every locale.
#include <iconv.h>

#include <cerrno>
#include <string>

#include "platform/code_page.h"

namespace qordata {
namespace {

// The longest character of any page Windows numbers (GB18030 takes four bytes).
constexpr std::size_t kMaxCharacterBytes = 4;

// iconv's name for a Windows code page number.
std::string IconvName(unsigned codePage) {
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage == 20866) return "KOI8-R";
  if (codePage == 21866) return "KOI8-U";
  if (codePage == 54936) return "GB18030";
  return "CP" + std::to_string(codePage);
}

// UTF-32 in a byte order fixed here, so that no byte order mark comes first.
const char kUnicode[] = "UTF-32LE";

class IconvCodec final : public CodePageCodec {
 public:
  IconvCodec(iconv_t decoder, iconv_t encoder) : decoder_(decoder), encoder_(encoder) {}
  ~IconvCodec() override {
    iconv_close(decoder_);
    iconv_close(encoder_);
  }
  IconvCodec(const IconvCodec&) = delete;
  IconvCodec& operator=(const IconvCodec&) = delete;

  // Tries one byte, then two, ...: a lead byte alone is an incomplete character.
  std::size_t Decode(const char* bytes, std::size_t size, char32_t& code) override {
    for (std::size_t length = 1; length <= size && length <= kMaxCharacterBytes; ++length) {
      unsigned char out[8];
      const std::size_t produced = Convert(decoder_, bytes, length, out, sizeof out);
      if (produced == 4) {
        code = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
        return length;
      }
      if (produced != kIncomplete) return 0;
    }
    return 0;
  }

  bool Encode(char32_t code, std::string& bytes) override {
    const unsigned char in[4] = {static_cast<unsigned char>(code), static_cast<unsigned char>(code >> 8),
                                 static_cast<unsigned char>(code >> 16), static_cast<unsigned char>(code >> 24)};
    unsigned char out[16];
    const std::size_t produced = Convert(encoder_, reinterpret_cast<const char*>(in), sizeof in, out, sizeof out);
    if (produced == 0 || produced > sizeof out) return false;
    bytes.append(reinterpret_cast<const char*>(out), produced);
    return true;
  }

 private:
  // What Convert returns when the input ends inside a character.
  static constexpr std::size_t kIncomplete = static_cast<std::size_t>(-1);
  // What Convert returns when the input is no character, or not all of it was taken.
  static constexpr std::size_t kFailed = static_cast<std::size_t>(-2);

  // Converts the whole input from the initial state and flushes what the converter
  // holds back (a page that combines characters keeps the last one until the end).
  static std::size_t Convert(iconv_t cd, const char* in, std::size_t inSize, unsigned char* out, std::size_t outSize) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);  // iconv's declaration lacks the const
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = outSize;
    if (iconv(cd, &inPtr, &inSize, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      return errno == EINVAL ? kIncomplete : kFailed;
    }
    if (inSize != 0 || iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return kFailed;
    return outSize - outLeft;
  }

  iconv_t decoder_;
  iconv_t encoder_;
};

}  // namespace

unsigned SystemCodePage() { return kUtf8CodePage; }

std::unique_ptr<CodePageCodec> CodePageCodec::Open(unsigned codePage) {
  const std::string name = IconvName(codePage);
  const iconv_t decoder = iconv_open(kUnicode, name.c_str());
  if (decoder == reinterpret_cast<iconv_t>(-1)) return nullptr;
  const iconv_t encoder = iconv_open(name.c_str(), kUnicode);
  if (encoder == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(decoder);
    return nullptr;
  }
  return std::make_unique<IconvCodec>(decoder, encoder);
}

}  // namespace qordata
