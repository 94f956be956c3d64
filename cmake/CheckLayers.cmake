# cmake -DROOT=<tree> -P CheckLayers.cmake
# The layers, bottom to top. A file may include headers of its own folder and of
# the folders below it, never of a folder above: what sits low must build and make
# sense without what is built on it. Tests beside the code (*_test.cpp) may reach
# higher, to walk a path end to end; test support under tests/ is for tests only.
set(layers platform resources framework xml components design variables prefs diagnostics module cli bench fuzz python)

set(violations)
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} own)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    if(file MATCHES "_test\\.cpp$")
      continue()
    endif()
    file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
      string(REGEX MATCH "^[^/]+" folder "${included}")
      if(folder STREQUAL "tests")
        list(APPEND violations "${file} includes \"${included}\": test support is only for tests")
        continue()
      endif()
      list(FIND layers "${folder}" theirs)
      if(theirs GREATER own)
        list(SUBLIST layers 0 ${own} allowed)
        list(JOIN allowed ", " allowed)
        if(allowed STREQUAL "")
          set(allowed "nothing")
        endif()
        list(APPEND violations
          "${file} includes \"${included}\": ${layer}/ may include only ${layer}/ and the layers below it (${allowed})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "upward includes:\n  ${text}")
endif()
message(STATUS "layers: every include goes down")
