#include "xml/xml_events.h"

#include <expat.h>

#include <cstring>
#include <functional>
#include <istream>
#include <memory>

#include "platform/code_page.h"
#include "platform/exceptions.h"
#include "platform/file.h"

namespace {

// Size of each piece of the input handed to the parser.
constexpr int kChunkSize = 64 * 1024;

// The events may add up to this much plus kBytesPerInputByte for every byte read. No
// document without entities comes near it (the densest, "<a/>x" repeated, needs about
// 30), so only entity expansion can hit the limit, and then the parse fails instead of
// growing.
constexpr std::size_t kFixedAllowance = 1024 * 1024;
constexpr std::size_t kBytesPerInputByte = 64;

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

}  // namespace

// One pass over one input. Expat keeps its own stack of open elements, so nothing here
// recurses with the nesting depth.
class XmlEventParser::Run {
 public:
  Run(XmlEventParser& owner, XML_Parser parser, XmlEventHandler& handler)
      : owner_(owner), parser_(parser), handler_(handler) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &Run::OnStart, &Run::OnEnd);
    XML_SetCharacterDataHandler(parser, &Run::OnText);
  }

  // Reads the input to its end and feeds it to the parser. False once anything failed.
  bool Feed(const ReadPiece& read) {
    for (;;) {
      void* buffer = XML_GetBuffer(parser_, kChunkSize);
      if (buffer == nullptr) return ParserFailed();
      const long length = read(static_cast<char*>(buffer), kChunkSize);
      if (length < 0) {
        owner_.Fail("read error on the input stream", 0, 0);
        return false;
      }
      input_bytes_ += static_cast<std::size_t>(length);
      const bool last = length < kChunkSize;  // a short read means the end of the input
      if (XML_ParseBuffer(parser_, static_cast<int>(length), last) != XML_STATUS_OK) return ParserFailed();
      if (last) return true;
    }
  }

 private:
  // After a stop the parser may still deliver an event or two (the end of an empty
  // element whose start was refused, for one); they must not reach the handler.
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto* run = static_cast<Run*>(self);
    if (!run->stopped_) run->StartElement(name);
  }
  static void XMLCALL OnEnd(void* self, const XML_Char* /*name*/) {
    auto* run = static_cast<Run*>(self);
    if (run->stopped_) return;
    run->continued_ = false;
    --run->depth_;
    run->handler_.EndElement();
  }
  static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
    auto* run = static_cast<Run*>(self);
    if (!run->stopped_) run->AddText(text, static_cast<std::size_t>(length));
  }

  void StartElement(const XML_Char* name) {
    if (depth_ == kMaxDepth) {
      Stop("elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return;
    }
    if (!Charge(kNodeCost + std::strlen(name))) return;
    continued_ = false;
    ++depth_;
    qordata::Utf8ToHost(name, host_);
    handler_.StartElement(host_.c_str());
  }

  void AddText(const XML_Char* text, std::size_t length) {
    if (!Charge(continued_ ? length : kNodeCost + length)) return;
    qordata::Utf8ToHost(std::string_view(text, length), host_);
    handler_.Text(host_.data(), host_.size(), continued_);
    continued_ = true;
  }

  // Counts `bytes` against the size limit; stops the parse when it is passed.
  bool Charge(std::size_t bytes) {
    used_bytes_ += bytes;
    if (used_bytes_ <= kFixedAllowance + kBytesPerInputByte * input_bytes_) return true;
    Stop("document grows too large for its input size");
    return false;
  }

  // Ends the parse from inside a handler with our own reason at the current position.
  void Stop(const std::string& reason) {
    owner_.Fail(reason, XML_GetCurrentLineNumber(parser_), XML_GetCurrentColumnNumber(parser_) + 1);
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  bool ParserFailed() {
    if (!stopped_) {  // otherwise our own reason is already recorded
      const char* text = XML_ErrorString(XML_GetErrorCode(parser_));
      owner_.Fail(text != nullptr ? text : "", XML_GetCurrentLineNumber(parser_),
                  XML_GetCurrentColumnNumber(parser_) + 1);
    }
    return false;
  }

  XmlEventParser& owner_;
  XML_Parser parser_;
  XmlEventHandler& handler_;
  int depth_ = 0;
  bool continued_ = false;
  bool stopped_ = false;
  std::size_t input_bytes_ = 0;
  std::size_t used_bytes_ = 0;
  // The piece in hand in the host's code page; kept to reuse its storage.
  std::string host_;
};

void XmlEventParser::Fail(const std::string& message, unsigned long line, unsigned long column) {
  error_ = message;
  if (line != 0) error_ += " at line " + std::to_string(line) + ", column " + std::to_string(column);
  error_line_ = line;
  error_column_ = column;
}

bool XmlEventParser::Parse(const ReadPiece& read, XmlEventHandler& handler) {
  Fail("", 0, 0);
  // Plain (not namespace-aware) parser; the document's own declaration picks the encoding.
  ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) {
    Fail("out of memory", 0, 0);
    return false;
  }
  // Stated although it is expat's default: the external subset and parameter entities
  // stay unread. No external entity handler is installed, so external entities are
  // skipped.
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
  return Run(*this, parser.get(), handler).Feed(read);
}

bool XmlEventParser::Parse(std::istream& in, XmlEventHandler& handler) {
  return Parse(
      [&in](char* buffer, int size) -> long {
        in.read(buffer, size);
        return in.bad() ? -1 : static_cast<long>(in.gcount());
      },
      handler);
}

bool XmlEventParser::Parse(CFile& file, XmlEventHandler& handler) {
  return Parse(
      [&file](char* buffer, int size) -> long {
        try {
          return file.Read(buffer, static_cast<unsigned>(size));
        } catch (CException&) {
          return -1;
        }
      },
      handler);
}

std::string XmlLoadFailureText(const std::string& reason) {
  return reason.empty() ? "Couldn't load XML file" : "Couldn't load XML file: " + reason;
}
