// The one mark for what the shared library exports. The library is built with
// hidden visibility: a class or function is visible to a host only when its
// declaration carries QORDATA_API. Helpers without it stay inside the library.
// On Windows the library's own objects export the names and a host imports them.
#pragma once

#if defined(_WIN32)
#if defined(QORDATA_BUILDING_LIBRARY)
#define QORDATA_API __declspec(dllexport)
#else
#define QORDATA_API __declspec(dllimport)
#endif
#else
#define QORDATA_API __attribute__((visibility("default")))
#endif
