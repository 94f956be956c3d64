# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the POSIX
# threads variant, which std::thread and std::mutex need). Programs built here
# run under Wine through CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QORDATA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QORDATA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORDATA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QORDATA_MINGW_TRIPLE}-windres)

# Only Windows libraries are found: the compiler's own folder and the prefixes the
# build is given (the cross-built dependencies, an installed package), never the
# build machine's libraries.
set(CMAKE_FIND_ROOT_PATH /usr/${QORDATA_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime goes into every program and DLL, so that they run on a
# Windows machine with nothing else installed and Wine needs no search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

find_program(QORDATA_WINE NAMES wine wine64)
if(QORDATA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QORDATA_WINE})
endif()
