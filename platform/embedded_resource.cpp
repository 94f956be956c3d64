#include "platform/embedded_resource.h"

#include <map>
#include <string>

namespace qordata {

namespace {
// A function-local table: the generated registrations run during static
// initialisation of the library, in an order no one controls.
std::map<std::string, EmbeddedResource>& Table() {
  static std::map<std::string, EmbeddedResource> table;
  return table;
}
}  // namespace

EmbeddedResourceRegistration::EmbeddedResourceRegistration(const char* name, const unsigned char* data,
                                                           std::size_t size) {
  Table()[name] = EmbeddedResource{data, size};
}

const EmbeddedResource* FindEmbeddedResource(const char* name) {
  if (name == nullptr) return nullptr;
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

}  // namespace qordata
