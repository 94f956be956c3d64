// The one mark for what the shared library exports. The library is built with
// hidden visibility: a class or function is visible to a host only when its
// declaration carries QORDATA_API. Helpers without it stay inside the library.
#pragma once

#define QORDATA_API __attribute__((visibility("default")))
