// Marks a static object that must be ready before any constructor of the module or
// its host runs: constant initialisation (std::mutex has a constexpr constructor),
// checked by the compilers that can. MinGW's threads give std::mutex no constant
// initialiser: there the object is made in its file's turn, before any code of the
// module can be called.
#pragma once

#if defined(__clang__)
#define QORDATA_CONSTANT_INIT [[clang::require_constant_initialization]]
#elif !defined(_WIN32)
#define QORDATA_CONSTANT_INIT __constinit
#else
#define QORDATA_CONSTANT_INIT
#endif
