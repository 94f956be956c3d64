// A database or record class replaces some of its base's generic operations with
// typed ones of the same name (AddRecord taking the class's own record, Read of
// the default file). Hiding the generic overloads is the point: a caller holding
// the class cannot hand it a record of another kind. Compilers that warn about
// hidden overloads are told so around those declarations, and only there.
#pragma once

#define QORDATA_TYPED_OVERLOADS_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Woverloaded-virtual\"")
#define QORDATA_TYPED_OVERLOADS_END _Pragma("GCC diagnostic pop")
