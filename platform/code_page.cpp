#include "platform/code_page.h"

#include <cstdlib>
#include <mutex>

namespace qordata {
namespace {

const char kSettingName[] = "QORDATA_CODE_PAGE";

// Byte 0x80 + n is carried as U+EF80 + n.
constexpr char32_t kEscapeBase = 0xEF00;
constexpr char32_t kFirstEscape = kEscapeBase + 0x80;
constexpr char32_t kLastEscape = kEscapeBase + 0xFF;

bool IsEscape(char32_t code) { return code >= kFirstEscape && code <= kLastEscape; }

// A character that travels as itself: not one that reads back as an escape, and not
// one XML cannot hold.
bool TravelsAsItself(char32_t code) { return !IsEscape(code) && code != 0xFFFE && code != 0xFFFF; }

void AppendUtf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence of a non-ASCII character at text[at], its
// code point in `code`; 0 for anything else (a stray or cut byte, an overlong form, a
// surrogate, beyond U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length;
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= smallest && code <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The page a setting names: a number, or "UTF-8" in any case; 0 for anything else.
unsigned ParseSetting(const std::string& value) {
  if (value.size() == 5 && (value[0] | 0x20) == 'u' && (value[1] | 0x20) == 't' && (value[2] | 0x20) == 'f' &&
      value[3] == '-' && value[4] == '8') {
    return kUtf8CodePage;
  }
  if (value.empty() || value.size() > 5) return 0;
  unsigned number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

// Every printable ASCII character decodes to itself: the conversions copy ASCII
// without asking the page.
bool KeepsAscii(CodePageCodec& codec) {
  for (char c = 0x20; c < 0x7F; ++c) {
    char32_t code = 0;
    if (codec.Decode(&c, 1, code) != 1 || code != static_cast<char32_t>(c)) return false;
  }
  return true;
}

// The page in use, opened again only when the setting changes. One lock guards it
// and the codec's calls.
class ActivePage {
 public:
  // Runs `work` with the page in use: its codec, or null for UTF-8.
  template <typename Work>
  void With(Work&& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    Refresh();
    work(codec_.get());
  }

  std::string Problem() {
    std::lock_guard<std::mutex> lock(mutex_);
    Refresh();
    return problem_;
  }

 private:
  void Refresh() {
    const char* value = std::getenv(kSettingName);
    const std::string setting = value != nullptr ? value : "";
    if (opened_ && setting == setting_) return;
    opened_ = true;
    setting_ = setting;
    problem_.clear();
    codec_.reset();
    if (!setting.empty()) {
      const unsigned wanted = ParseSetting(setting);
      if (wanted == 0) {
        Refuse("is not a code page number");
      } else if (wanted != kUtf8CodePage && !Open(wanted)) {
        Refuse("names a code page this system does not convert, or one that does not keep ASCII");
      }
      if (problem_.empty()) return;
    }
    const unsigned system = SystemCodePage();
    if (system != kUtf8CodePage && !Open(system)) {
      problem_ += problem_.empty() ? "" : "; ";
      problem_ += "the system's code page " + std::to_string(system) + " cannot be converted: texts are taken as UTF-8";
    }
  }

  bool Open(unsigned number) {
    codec_ = CodePageCodec::Open(number);
    if (codec_ && !KeepsAscii(*codec_)) codec_.reset();
    return codec_ != nullptr;
  }

  void Refuse(const char* why) {
    const unsigned system = SystemCodePage();
    problem_ = std::string(kSettingName) + "=" + setting_ + " " + why +
               "; texts are taken in the system's code page (" +
               (system == kUtf8CodePage ? std::string("UTF-8") : std::to_string(system)) + ")";
  }

  std::mutex mutex_;
  bool opened_ = false;
  std::string setting_;
  std::string problem_;
  std::unique_ptr<CodePageCodec> codec_;
};

ActivePage& Active() {
  static ActivePage* page = new ActivePage;  // left to the end of the process: hosts convert in their destructors
  return *page;
}

// The host character at text[at] and its length, when it travels as itself; 0 when
// its bytes travel escaped. A character of a code page must also encode back to the
// very same bytes, and a C1 control is how Windows passes a byte its page leaves
// undefined.
std::size_t HostCharacter(CodePageCodec* codec, std::string_view text, std::size_t at, char32_t& code) {
  if (codec == nullptr) {
    const std::size_t length = Utf8Sequence(text, at, code);
    return length != 0 && TravelsAsItself(code) ? length : 0;
  }
  const std::size_t length = codec->Decode(text.data() + at, text.size() - at, code);
  if (length == 0 || code < 0xA0 || !TravelsAsItself(code)) return 0;
  std::string back;
  return codec->Encode(code, back) && back == text.substr(at, length) ? length : 0;
}

void AppendHostCharacter(CodePageCodec* codec, char32_t code, std::string& host) {
  if (IsEscape(code)) {
    host += static_cast<char>(code - kEscapeBase);
  } else if (codec == nullptr) {
    AppendUtf8(code, host);
  } else if (!codec->Encode(code, host)) {
    host += '?';
  }
}

}  // namespace

std::string HostToUtf8(std::string_view host) {
  if (IsAscii(host)) return std::string(host);
  std::string utf8;
  utf8.reserve(host.size() + host.size() / 2);
  Active().With([&](CodePageCodec* codec) {
    for (std::size_t at = 0; at < host.size();) {
      const auto byte = static_cast<unsigned char>(host[at]);
      if (byte < 0x80) {
        utf8 += host[at++];
        continue;
      }
      char32_t code = 0;
      const std::size_t length = HostCharacter(codec, host, at, code);
      if (length != 0) {
        AppendUtf8(code, utf8);
        at += length;
      } else {
        AppendUtf8(kEscapeBase + byte, utf8);
        ++at;
      }
    }
  });
  return utf8;
}

void Utf8ToHost(std::string_view utf8, std::string& host) {
  host.clear();
  if (IsAscii(utf8)) {
    host.append(utf8.data(), utf8.size());
    return;
  }
  Active().With([&](CodePageCodec* codec) {
    for (std::size_t at = 0; at < utf8.size();) {
      char32_t code = 0;
      const std::size_t length = static_cast<unsigned char>(utf8[at]) < 0x80 ? 0 : Utf8Sequence(utf8, at, code);
      if (length == 0) {  // ASCII, or a byte of no UTF-8 character: as it is
        host += utf8[at++];
      } else {
        AppendHostCharacter(codec, code, host);
        at += length;
      }
    }
  });
}

std::string Utf8ToHost(std::string_view utf8) {
  std::string host;
  Utf8ToHost(utf8, host);
  return host;
}

std::string CodePageSettingProblem() { return Active().Problem(); }

}  // namespace qordata
