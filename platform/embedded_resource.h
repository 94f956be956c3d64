// Files compiled into the library at build time (the default template design, the
// pictures). The build turns each file under resources/ into a byte array that
// registers itself here under its file name before any host call.
#pragma once
#include <cstddef>

namespace qordata {

struct EmbeddedResource {
  const unsigned char* data;  // the file's bytes, followed by one extra 0 byte
  std::size_t size;           // the file's size, without that extra byte
};

// Made by the generated source of each embedded file; not for use elsewhere.
class EmbeddedResourceRegistration {
 public:
  EmbeddedResourceRegistration(const char* name, const unsigned char* data, std::size_t size);
};

// The embedded file with exactly this name ("PSSDT.udf", "260.bmp"), or null.
const EmbeddedResource* FindEmbeddedResource(const char* name);

}  // namespace qordata
